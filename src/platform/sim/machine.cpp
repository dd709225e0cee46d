// The simulated PC: building it, its virtual clock, the input script and
// running a program on it.
#include "machine.hpp"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

std::unique_ptr<Machine> the_machine;

constexpr uint64_t pit_hz = 1193180;         // ticks = time x 1193180 / 65536
constexpr uint32_t ticks_per_day = 0x1800B0; // where the BIOS count wraps
constexpr int64_t default_gap_us = 250000;
constexpr int64_t click_hold_us = 100000;

int64_t to_us(double seconds) {
    return llround(seconds * 1e6);
}

void put_word(Machine& m, uint16_t seg, uint16_t off, uint16_t v) {
    *linear(m, seg, off) = uint8_t(v);
    *linear(m, seg, uint16_t(off + 1)) = uint8_t(v >> 8);
}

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
    block += '\0';
    block += '\x01';
    block += '\0';
    block += m.config.program;
    block += '\0';
    if (block.size() > env_max_bytes) throw std::runtime_error("environment larger than 32 KiB");
    memcpy(linear(m, env_segment, 0), block.data(), block.size());
}

void build_psp(Machine& m) {
    const std::string& tail = m.config.command_tail;
    if (tail.size() > 126) throw std::runtime_error("command tail longer than 126 characters");
    *linear(m, psp_seg, 0) = 0xCD;
    *linear(m, psp_seg, 1) = 0x20;
    put_word(m, psp_seg, 2, memory_top);
    put_word(m, psp_seg, 0x2C, env_segment);
    *linear(m, psp_seg, 0x80) = uint8_t(tail.size());
    memcpy(linear(m, psp_seg, 0x81), tail.data(), tail.size());
    *linear(m, psp_seg, uint16_t(0x81 + tail.size())) = 0x0D;
}

void build_bios_area(Machine& m) {
    put_word(m, bda_segment, bda_kbd_start, bda_kbd_ring);
    put_word(m, bda_segment, bda_kbd_end, bda_kbd_ring_end);
    put_word(m, bda_segment, bda_kbd_head, bda_kbd_ring);
    put_word(m, bda_segment, bda_kbd_tail, bda_kbd_ring);
    // A driver's INT 33h vector is non-zero; without one it stays 0000:0000.
    if (m.config.mouse) put_word(m, 0, 0x33 * 4 + 2, 0xF000);
}

void schedule_input(Machine& m) {
    int64_t at = 0;
    int64_t gap = 0;
    bool waited = false;
    for (const Event& e : m.config.input) {
        if (e.kind == Event::wait) {
            gap += std::max<int64_t>(0, to_us(e.seconds));
            waited = true;
            continue;
        }
        at += waited ? gap : default_gap_us;
        gap = 0;
        waited = false;
        m.pending.push_back({at, e});
    }
}

void insert_pending(Machine& m, const Scheduled& s) {
    auto it = std::upper_bound(m.pending.begin(), m.pending.end(), s.at_us,
                               [](int64_t t, const Scheduled& p) { return t < p.at_us; });
    m.pending.insert(it, s);
}

void deliver(Machine& m, const Scheduled& s) {
    const Event& e = s.event;
    switch (e.kind) {
    case Event::key:
        ring_push(m, e.ascii, e.scan);
        break; // lost when full, as on a PC
    case Event::click: {
        mouse_move(m, e.x, e.y);
        m.mouse_buttons = e.buttons;
        Event up;
        up.kind = Event::release;
        insert_pending(m, {s.at_us + click_hold_us, up});
        break;
    }
    case Event::press:
        mouse_move(m, e.x, e.y);
        m.mouse_buttons = e.buttons;
        break;
    case Event::release:
        m.mouse_buttons = 0;
        break;
    case Event::shot:
        write_png(e.file);
        break;
    case Event::wait:
        break;
    }
}

void deliver_due(Machine& m) {
    while (!m.pending.empty() && m.pending.front().at_us <= m.now_us) {
        Scheduled s = m.pending.front();
        m.pending.pop_front();
        deliver(m, s);
    }
}

} // namespace

Machine& machine() {
    if (!the_machine) reset(Config{});
    return *the_machine;
}

// Only the driver that keeps its reset range is held to it: the other is
// taken to cover whatever the script points at, in any mode.
void mouse_move(Machine& m, int x, int y) {
    m.mouse_x = x;
    m.mouse_y = y;
    if (m.config.mouse_follows_mode) return;
    m.mouse_x = std::clamp(x, 0, m.mouse_x_max);
    m.mouse_y = std::clamp(y, 0, m.mouse_y_max);
}

uint16_t drive_critical_error(const Machine& m, char drive) {
    auto it = m.config.drive_not_ready_from.find(drive);
    return m.running && it != m.config.drive_not_ready_from.end() && m.now_us >= to_us(it->second)
               ? 83
               : 0;
}

uint32_t ticks_now(const Machine& m) {
    uint64_t since_reset = uint64_t(m.now_us) * pit_hz / (65536ull * 1000000ull);
    return uint32_t((m.start_ticks + since_reset) % ticks_per_day);
}

void sync_bda(Machine& m) {
    uint64_t since_reset = uint64_t(m.now_us) * pit_hz / (65536ull * 1000000ull);
    uint32_t ticks = uint32_t((m.start_ticks + since_reset) % ticks_per_day);
    bool wrapped = (m.start_ticks + since_reset) >= ticks_per_day;
    for (int i = 0; i < 4; ++i)
        *linear(m, bda_segment, uint16_t(bda_ticks + i)) = uint8_t(ticks >> (8 * i));
    if (wrapped) *linear(m, bda_segment, bda_midnight) = 1;
}

void reset(const Config& config) {
    auto m = std::make_unique<Machine>();
    m->config = config;
    if (!(config.start_time >= 0 && config.start_time < 86400))
        throw std::runtime_error("start time must lie in 0..86399 seconds");
    if (!(config.max_seconds > 0)) throw std::runtime_error("time limit must be positive");
    m->start_ticks = uint64_t(floor(config.start_time * double(pit_hz) / 65536.0));
    m->current_drive = char(toupper(uint8_t(config.drive)));

    std::vector<uint8_t> font = load_font(config.font_file);
    if (uint32_t(config.font_offset) + font.size() > 0x10000)
        throw std::runtime_error("font offset leaves no room for the font in its segment");
    memcpy(linear(*m, font_segment, config.font_offset), font.data(), font.size());

    build_environment(*m);
    build_psp(*m);
    build_bios_area(*m);
    fs_reset(*m);
    video_set_mode(*m, platform::mode_text);
    schedule_input(*m);
    sync_bda(*m);
    if (the_machine) fs_close_all(*the_machine);
    the_machine = std::move(m);
}

void advance_ms(double ms) {
    Machine& m = machine();
    if (ms > 0) m.now_us += llround(ms * 1000);
    sync_bda(m);
    deliver_due(m);
    if (m.running && m.now_us > to_us(m.config.max_seconds))
        throw ProgramEnd{Result::timeout, 0, 0, ""};
}

void poll_tick() {
    advance_ms(1.0);
}

Result run(const std::function<void()>& program) {
    Machine& m = machine();
    Result r;
    struct Running {
        Machine& m;
        explicit Running(Machine& mm) : m(mm) { m.running = true; }
        ~Running() { m.running = false; }
    };
    try {
        Running guard(m);
        program();
        // Returning is the start-up code's plain end: 4Ch with errorlevel 0.
        r.end = Result::quit;
    } catch (const ProgramEnd& e) {
        r.end = e.end;
        r.errorlevel = e.errorlevel;
        r.error_number = e.error_number;
        r.error_message = e.error_message;
    }
    fs_close_all(m); // DOS closes a program's files when it ends
    for (const platform::Key& k : ring_contents(m))
        r.keyboard += char(k.ascii);
    r.graphics = m.mode == platform::mode_graphics;
    for (const auto& d : m.host_root)
        r.cwd[d.first] = fs_current_path(m, d.first);
    r.text_rows = text_screen();
    for (const std::string& host : m.unseen_host_files)
        r.unseen_files.push_back({host, fs_dos_folder(m, host.substr(0, host.rfind('/')))});
    return r;
}

uint8_t pixel(int x, int y) {
    Machine& m = machine();
    if (x < 0 || y < 0 || x >= 640 || y >= 480) return 0;
    int i = y * 80 + x / 8;
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p)
        if (m.planes[p][i] & bit) c |= uint8_t(1 << p);
    return c;
}

const uint8_t* plane(int p) {
    return machine().planes[p & 3];
}
const uint8_t* palette_registers() {
    return machine().palette;
}
uint8_t video_mode() {
    return machine().mode;
}
double virtual_seconds() {
    return double(machine().now_us) / 1e6;
}

std::vector<platform::Key> keyboard() {
    return ring_contents(machine());
}

void text_cursor(int& row, int& column, bool& visible) {
    Machine& m = machine();
    row = m.cursor_row;
    column = m.cursor_col;
    visible = m.cursor_visible;
}

std::vector<std::string> text_screen() {
    Machine& m = machine();
    std::vector<std::string> rows;
    for (int r = 0; r < text_rows; ++r) {
        std::string s;
        for (int c = 0; c < text_columns; ++c) {
            char ch = char(*linear(m, text_segment, uint16_t((r * text_columns + c) * 2)));
            s += ch == 0 ? ' ' : ch;
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        rows.push_back(s);
    }
    return rows;
}

int mouse_show_counter() {
    return machine().mouse_counter;
}
int mouse_requests() {
    return machine().mouse_calls;
}

} // namespace sim
