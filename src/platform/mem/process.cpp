// DOS process services of the in-memory PC: the PSP, memory blocks handed
// out first fit between the program and the display memory, and program
// end, which is recorded and traps (WebAssembly cannot unwind).
#include "platform/process.hpp"
#include "platform/dos_numbers.hpp"

#include "machine.hpp"

namespace platform {

namespace {

// The live blocks in address order; returns how many.
int sorted_blocks(mem::Block (&out)[mem::max_blocks]) {
    int n = 0;
    for (const mem::Block& b : mem::machine().blocks) {
        if (b.paragraphs == 0) continue;
        int i = n++;
        for (; i > 0 && out[i - 1].segment > b.segment; --i)
            out[i] = out[i - 1];
        out[i] = b;
    }
    return n;
}

// Calls visit(start, paragraphs) for each free gap, lowest first, until it
// returns true.
template <typename Visit> void each_gap(Visit visit) {
    mem::Block live[mem::max_blocks];
    const int n = sorted_blocks(live);
    uint32_t start = mem::free_from;
    for (int i = 0; i <= n; ++i) {
        const uint32_t end = i < n ? live[i].segment : mem::memory_top;
        if (end > start && visit(uint16_t(start), uint16_t(end - start))) return;
        if (i < n) start = uint32_t(live[i].segment) + live[i].paragraphs;
    }
}

} // namespace

uint16_t psp_segment() {
    return mem::psp_segment;
}

uint16_t allocate_paragraphs(uint16_t paragraphs, uint16_t& seg) {
    mem::Block* slot = nullptr;
    for (mem::Block& b : mem::machine().blocks)
        if (b.paragraphs == 0) {
            slot = &b;
            break;
        }
    if (!slot || paragraphs == 0) return dos_out_of_memory;
    bool found = false;
    each_gap([&](uint16_t start, uint16_t size) {
        if (size < paragraphs) return false;
        *slot = {start, paragraphs};
        seg = start;
        found = true;
        return true;
    });
    return found ? 0 : dos_out_of_memory;
}

uint16_t allocate_up_to(uint16_t paragraphs, uint16_t& seg, uint16_t& got) {
    uint16_t largest = 0;
    each_gap([&](uint16_t, uint16_t size) {
        if (size > largest) largest = size;
        return false;
    });
    got = largest < paragraphs ? largest : paragraphs;
    const uint16_t err = got ? allocate_paragraphs(got, seg) : uint16_t(dos_out_of_memory);
    if (err) got = seg = 0;
    return err;
}

uint16_t free_paragraphs(uint16_t seg) {
    for (mem::Block& b : mem::machine().blocks)
        if (b.paragraphs != 0 && b.segment == seg) {
            b.paragraphs = 0;
            return 0;
        }
    return dos_invalid_block;
}

void end_program(EndKind kind, uint8_t errorlevel) {
    mem::End& e = mem::machine().end;
    e.ended = true;
    e.kind = kind;
    e.errorlevel = errorlevel;
    __builtin_trap();
}

void fatal(uint16_t number, const char* what) {
    mem::End& e = mem::machine().end;
    e.ended = true;
    e.kind = EndKind::error;
    e.errorlevel = uint8_t(number > 255 ? 255 : number);
    e.error_number = number;
    unsigned n = 0;
    for (; what && what[n] && n + 1 < sizeof e.message; ++n)
        e.message[n] = what[n];
    e.message[n] = 0;
    __builtin_trap();
}

} // namespace platform
