// DOS process services of the simulated PC: the PSP, memory blocks and
// program end, which unwinds to sim::run().
#include <string.h>

#include <string>

#include "machine.hpp"
#include "platform/dos_numbers.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"
#include "text/wrap.hpp"

namespace platform {

uint16_t psp_segment() {
    return sim::psp_seg;
}

uint16_t allocate_paragraphs(uint16_t paragraphs, uint16_t& seg) {
    sim::Machine& m = sim::machine();
    if (uint32_t(m.next_free_segment) + paragraphs > sim::memory_top) return dos_out_of_memory;
    seg = m.next_free_segment;
    m.next_free_segment = uint16_t(m.next_free_segment + paragraphs);
    m.blocks[seg] = paragraphs;
    return 0;
}

uint16_t allocate_up_to(uint16_t paragraphs, uint16_t& seg, uint16_t& got) {
    sim::Machine& m = sim::machine();
    const uint32_t free = sim::memory_top - uint32_t(m.next_free_segment);
    got = uint16_t(free < paragraphs ? free : paragraphs);
    const uint16_t err = got ? allocate_paragraphs(got, seg) : uint16_t(dos_out_of_memory);
    if (err) got = seg = 0;
    return err;
}

// Memory is handed out upward, so only the space above the highest live
// block is taken back; that is enough for blocks used and freed in turn.
uint16_t free_paragraphs(uint16_t seg) {
    sim::Machine& m = sim::machine();
    if (!m.blocks.erase(seg)) return dos_invalid_block;
    m.next_free_segment = uint16_t(sim::psp_seg + sim::program_paragraphs);
    if (!m.blocks.empty()) {
        const auto& top = *m.blocks.rbegin();
        m.next_free_segment = uint16_t(top.first + top.second);
    }
    return 0;
}

namespace {

sim::RunEnd::End end_of(EndKind kind) {
    switch (kind) {
    case EndKind::launch:
        return sim::RunEnd::launch;
    case EndKind::quit:
        return sim::RunEnd::quit;
    case EndKind::usage:
        return sim::RunEnd::usage;
    case EndKind::error:
        break;
    }
    return sim::RunEnd::error;
}

// The program started in text mode with a visible cursor.
void restore_start_video(sim::Machine& m) {
    if (m.mode != mode_text) sim::video_set_mode(m, mode_text);
    m.cursor_visible = true;
}

} // namespace

void end_program(EndKind kind, uint8_t errorlevel) {
    sim::Machine& m = sim::machine();
    if (kind != EndKind::launch) restore_start_video(m);
    throw sim::ProgramEnd{end_of(kind), errorlevel, 0, ""};
}

void fatal(uint16_t number, const char* what) {
    sim::Machine& m = sim::machine();
    restore_start_video(m);
    m.text_attribute = 0x07;
    if (m.cursor_col != 0) sim::teletype_newline(m); // the report gets a line of its own
    std::string report = "Korvanix error " + std::to_string(number) + ": " + (what ? what : "");
    // Laid out as the DOS backend lays it out, line by line.
    kvx::write_wrapped(report.data(), unsigned(report.size()), [&m](const char* text, unsigned n) {
        if (n == 2 && text[0] == '\r' && text[1] == '\n')
            sim::teletype_newline(m);
        else
            sim::teletype_text(m, text, n);
    });
    throw sim::ProgramEnd{sim::RunEnd::error,
                          number > highest_errorlevel ? highest_errorlevel : number, number,
                          what ? what : ""};
}

} // namespace platform
