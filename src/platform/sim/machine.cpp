// The simulated PC: building it and its virtual clock.
#include "machine.hpp"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>

#include "platform/dos_numbers.hpp"
#include "platform/process.hpp"

namespace sim {

namespace {

std::unique_ptr<Machine> the_machine;

// For example, 1 s of virtual time gives 1,000,000 x 1193180 / 65,536,000,000, which rounds down
// to 18 ticks.
constexpr uint64_t pit_hz = 1193180;         // ticks = time x 1193180 / 65536
constexpr uint32_t ticks_per_day = 0x1800B0; // where the BIOS count wraps

int64_t to_us(double seconds) {
    return llround(seconds * 1e6);
}

void put_word(Machine& m, uint16_t seg, uint16_t off, uint16_t v) {
    *linear(m, seg, off) = uint8_t(v);
    *linear(m, seg, uint16_t(off + 1)) = uint8_t(v >> 8);
}

// For env {PATH=C:\} and program P, the block is "PATH=C:\" 0, then 0, then the count word 1
// (bytes 01 00), then "P" 0. An empty env gives 0 0 01 00 "P" 0.
void build_environment(Machine& m) {
    std::string block;
    for (const auto& [name, value] : m.config.env) {
        if (name.empty() || name.find('=') != std::string::npos ||
            name.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            throw std::runtime_error("environment variable \"" + name + "\": bad name or value");
        block += name + "=" + value;
        block += '\0';
    }
    // DOS puts an empty string when there are no variables, so the list
    // still ends with two zero bytes.
    if (m.config.env.empty()) block += '\0';
    // This zero ends the variable list, and the 0x01 0x00 that follow are the little-endian count
    // of strings after it.
    block += '\0';
    block += '\x01';
    block += '\0';
    block += m.config.program;
    block += '\0';
    // The size check runs before the copy, so an oversized block never touches memory.
    if (block.size() > platform::environment_limit)
        throw std::runtime_error("environment larger than 32 KiB");
    memcpy(linear(m, env_segment, 0), block.data(), block.size());
}

// Tail length is at most 126 so that the tail, its length byte and the closing carriage return all
// fit in the PSP.
void build_psp(Machine& m) {
    const std::string& tail = m.config.command_tail;
    if (tail.size() > platform::longest_command_tail)
        throw std::runtime_error("command tail longer than 126 characters");
    *linear(m, psp_seg, 0) = 0xCD;
    *linear(m, psp_seg, 1) = 0x20;
    put_word(m, psp_seg, 2, memory_top);
    put_word(m, psp_seg, platform::psp_environment, env_segment);
    *linear(m, psp_seg, platform::psp_tail_length) = uint8_t(tail.size());
    memcpy(linear(m, psp_seg, platform::psp_tail), tail.data(), tail.size());
    *linear(m, psp_seg, uint16_t(platform::psp_tail + tail.size())) = '\r';
}

void build_bios_area(Machine& m) {
    // Start and end bound the ring, and head equals tail, so the keyboard ring begins empty.
    put_word(m, platform::bda_segment, platform::bda_kbd_start, platform::bda_kbd_ring);
    put_word(m, platform::bda_segment, platform::bda_kbd_end, platform::bda_kbd_ring_end);
    put_word(m, platform::bda_segment, platform::bda_kbd_head, platform::bda_kbd_ring);
    put_word(m, platform::bda_segment, platform::bda_kbd_tail, platform::bda_kbd_ring);
    // A driver's INT 33h vector is non-zero; without one it stays 0000:0000.
    if (m.config.mouse) put_word(m, 0, platform::int_mouse * 4 + 2, 0xF000);
}

} // namespace

Machine& machine() {
    // The first use without an earlier boot builds a machine from the default configuration.
    if (!the_machine) boot(MachineConfig{});
    return *the_machine;
}

// Only the driver that keeps its reset range is held to it: the other is
// taken to cover whatever the script points at, in any mode.
void mouse_move(Machine& m, int x, int y) {
    // The unclamped position is stored first, so a driver that follows the mode keeps any
    // coordinates it is given.
    m.mouse_x = x;
    m.mouse_y = y;
    if (m.config.mouse_follows_mode) return;
    m.mouse_x = std::clamp(x, 0, m.mouse_x_max);
    m.mouse_y = std::clamp(y, 0, m.mouse_y_max);
}

void mouse_home(Machine& m) {
    // Graphics mode uses the full screen height; other modes use text_pointer_height, and the
    // pointer is centred in that range.
    const int height =
        m.mode == platform::mode_graphics ? platform::screen_height : text_pointer_height;
    m.mouse_x_max = platform::screen_width - 1;
    m.mouse_y_max = height - 1;
    m.mouse_x = platform::screen_width / 2;
    m.mouse_y = height / 2;
}

uint16_t drive_critical_error(const Machine& m, char drive) {
    auto it = m.config.drive_not_ready_from.find(drive);
    // The configured time is in seconds and is compared in microseconds; the error appears only
    // while running and once that time is reached.
    return m.running && it != m.config.drive_not_ready_from.end() && m.now_us >= to_us(it->second)
               ? platform::dos_fail_on_int24
               : 0;
}

uint32_t ticks_now(const Machine& m) {
    uint64_t since_reset = uint64_t(m.now_us) * pit_hz / (65536ull * 1000000ull);
    // The count wraps at ticks_per_day; for example, a start at 3600 s gives floor(3600 x 1193180
    // / 65536) = 65,543 start ticks.
    return uint32_t((m.start_ticks + since_reset) % ticks_per_day);
}

void sync_bda(Machine& m) {
    uint64_t since_reset = uint64_t(m.now_us) * pit_hz / (65536ull * 1000000ull);
    uint32_t ticks = uint32_t((m.start_ticks + since_reset) % ticks_per_day);
    // Wrapping is judged on the unwrapped total, so once midnight has passed the flag is set again
    // on every sync and is never cleared here.
    bool wrapped = (m.start_ticks + since_reset) >= ticks_per_day;
    for (int i = 0; i < 4; ++i)
        *linear(m, platform::bda_segment, uint16_t(platform::bda_ticks + i)) =
            uint8_t(ticks >> (8 * i));
    if (wrapped) *linear(m, platform::bda_segment, platform::bda_midnight) = 1;
}

void boot(const MachineConfig& config) {
    auto m = std::make_unique<Machine>();
    m->config = config;
    // The negated comparison also rejects NaN, which fails both tests.
    if (!(config.start_time >= 0 && config.start_time < 86400))
        throw std::runtime_error("start time must lie in 0..86399 seconds");
    m->start_ticks = uint64_t(floor(config.start_time * double(pit_hz) / 65536.0));
    m->current_drive = char(toupper(uint8_t(config.drive)));

    std::vector<uint8_t> font = load_font(config.font_file);
    // The font must fit wholly inside its segment: for 4,096 bytes, any offset up to 0xF000
    // passes.
    if (uint32_t(config.font_offset) + font.size() > 0x10000)
        throw std::runtime_error("font offset leaves no room for the font in its segment");
    memcpy(linear(*m, font_segment, config.font_offset), font.data(), font.size());

    build_environment(*m);
    build_psp(*m);
    build_bios_area(*m);
    fs_reset(*m);
    video_set_mode(*m, platform::mode_text);
    sync_bda(*m);
    // Everything is built before the old machine is touched, so a failure anywhere above leaves
    // the previous machine and its open files in place.
    if (the_machine) fs_close_all(*the_machine);
    the_machine = std::move(m);
}

void advance_ms(double ms) {
    Machine& m = machine();
    // Zero or negative values do not move the clock, but the tick count is still written and
    // on_poll still runs.
    if (ms > 0) m.now_us += llround(ms * 1000);
    sync_bda(m);
    if (m.on_poll) m.on_poll(m);
}

void poll_tick() {
    // Each poll moves virtual time on by exactly 1 ms, so key and mouse queries make time pass.
    advance_ms(1.0);
}

uint8_t plane_pixel(const Machine& m, int x, int y) {
    return platform::planar::read_pixel(m.planes, x, y);
}

} // namespace sim
