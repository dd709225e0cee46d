// The in-memory PC: the one machine, its power-on state, the disk and the
// font that outlive a boot.
#include "machine.hpp"

#include "platform/video.hpp"
#include "text/letters.hpp"

namespace mem {

namespace {

Machine the_machine;
uint8_t font[font_bytes];
bool have_font = false;
std::vector<File> disk;

void put(uint16_t seg, uint16_t off, const void* data, uint32_t n) {
    const uint8_t* in = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < n; ++i)
        the_machine.memory[platform::planar::linear_address(seg, uint16_t(off + i))] = in[i];
}

void put_word(uint16_t seg, uint16_t off, uint16_t v) {
    const uint8_t bytes[2] = {uint8_t(v), uint8_t(v >> 8)};
    put(seg, off, bytes, 2);
}

// An empty environment, then the program's full name, as DOS builds it.
void build_environment() {
    static const uint8_t start[] = {0, 0, 1, 0};
    put(env_segment, 0, start, sizeof start);
    put(env_segment, sizeof start, program_name, uint32_t(__builtin_strlen(program_name)) + 1);
}

// The program segment prefix: INT 20h, the memory top, the environment
// and an empty command tail.
void build_psp() {
    static const uint8_t int20[] = {0xCD, 0x20};
    put(psp_segment, 0, int20, sizeof int20);
    put_word(psp_segment, 2, memory_top);
    put_word(psp_segment, platform::psp_environment, env_segment);
    static const uint8_t tail[] = {0, '\r'};
    put(psp_segment, platform::psp_tail_length, tail, sizeof tail);
}

} // namespace

Machine& machine() {
    return the_machine;
}

void boot() {
    Machine& m = the_machine;
    __builtin_memset(m.memory, 0, sizeof m.memory);
    if (have_font) put(font_segment, font_offset, font, font_bytes);
    build_environment();
    build_psp();
    // 10:00:00 as the BIOS counts it (1,193,180 / 65,536 ticks a second).
    m.ticks = uint32_t(uint64_t(36000) * 1193180 / 65536);
    __builtin_memset(m.blocks, 0, sizeof m.blocks);
    __builtin_memset(m.handles, 0, sizeof m.handles);
    __builtin_memset(&m.end, 0, sizeof m.end);
    platform::set_video_mode(platform::mode_text);
}

bool set_font(const uint8_t* glyphs, uint32_t n) {
    if (n != font_bytes) return false;
    __builtin_memcpy(font, glyphs, font_bytes);
    have_font = true;
    return true;
}

bool font_loaded() {
    return have_font;
}

void put_file(const std::string& name, const uint8_t* data, uint32_t n) {
    std::string stored;
    for (char c : name)
        stored += kvx::ascii_upper(c);
    File file{stored, std::vector<uint8_t>(data, data + n)};
    for (File& f : disk)
        if (f.name == stored) {
            f = std::move(file);
            return;
        }
    disk.push_back(std::move(file));
}

void clear_files() {
    // Indexes into the disk must not outlive it.
    for (OpenFile& h : the_machine.handles)
        h.open = false;
    disk.clear();
}

const File* find_file(const std::string& name) {
    for (const File& f : disk)
        if (kvx::equal_ignoring_case(f.name.c_str(), name.c_str())) return &f;
    return nullptr;
}

const std::vector<File>& files() {
    return disk;
}

void poll_tick() {
    constexpr uint32_t ticks_per_day = 0x1800B0; // where the BIOS count wraps
    Machine& m = the_machine;
    m.ticks = m.ticks + 1 == ticks_per_day ? 0 : m.ticks + 1;
}

} // namespace mem
