// Keyboard BIOS, tick count and mouse driver of the simulated PC.
#include "../input.hpp"
#include "../video.hpp"

#include "machine.hpp"

namespace sim {

namespace {

// Reads a little-endian word from the BIOS data area one byte at a time, so the second byte's
// offset wraps within the segment.
uint16_t get_word(Machine& m, uint16_t off) {
    return uint16_t(*linear(m, bda_segment, off) |
                    (*linear(m, bda_segment, uint16_t(off + 1)) << 8));
}

void set_word(Machine& m, uint16_t off, uint16_t v) {
    *linear(m, bda_segment, off) = uint8_t(v);
    *linear(m, bda_segment, uint16_t(off + 1)) = uint8_t(v >> 8);
}

// Steps a ring pointer by one two-byte entry and wraps to the start offset once it reaches the end
// offset. Both bounds are read from the BIOS data area on each call, not cached.
uint16_t ring_next(Machine& m, uint16_t p) {
    p = uint16_t(p + 2);
    return p >= get_word(m, bda_kbd_end) ? get_word(m, bda_kbd_start) : p;
}

} // namespace

// The ring is full when advancing the tail would meet the head, so one of
// its 16 entries always stays empty.
bool ring_push(Machine& m, uint8_t ascii, uint8_t scan) {
    // Each entry is the ASCII byte followed by the scan code, stored at the tail's offset before
    // the tail advances.
    uint16_t tail = get_word(m, bda_kbd_tail);
    uint16_t next = ring_next(m, tail);
    // Returning false drops the key and leaves the ring unchanged.
    if (next == get_word(m, bda_kbd_head)) return false;
    *linear(m, bda_segment, tail) = ascii;
    *linear(m, bda_segment, uint16_t(tail + 1)) = scan;
    set_word(m, bda_kbd_tail, next);
    return true;
}

bool ring_pop(Machine& m, platform::Key& key) {
    uint16_t head = get_word(m, bda_kbd_head);
    // Head equal to tail means the ring is empty, and key is left untouched.
    if (head == get_word(m, bda_kbd_tail)) return false;
    key.ascii = *linear(m, bda_segment, head);
    key.scan = *linear(m, bda_segment, uint16_t(head + 1));
    set_word(m, bda_kbd_head, ring_next(m, head));
    return true;
}

std::vector<platform::Key> ring_contents(Machine& m) {
    std::vector<platform::Key> keys;
    uint16_t p = get_word(m, bda_kbd_head);
    uint16_t tail = get_word(m, bda_kbd_tail);
    // The guard caps the walk at 16 entries, so head and tail values that never meet cannot loop
    // forever.
    for (int guard = 0; p != tail && guard < 16; ++guard) {
        keys.push_back({*linear(m, bda_segment, p), *linear(m, bda_segment, uint16_t(p + 1))});
        p = ring_next(m, p);
    }
    return keys;
}

} // namespace sim

namespace platform {

// Polling advances the virtual clock by 1 ms before the check.
bool key_available() {
    sim::poll_tick();
    sim::Machine& m = sim::machine();
    // Copies the whole ring only to test whether it is empty; nothing is removed.
    return !sim::ring_contents(m).empty();
}

bool key_read(Key& key) {
    sim::poll_tick();
    return sim::ring_pop(sim::machine(), key);
}

bool key_stuff(uint8_t ascii, uint8_t scan) {
    return sim::ring_push(sim::machine(), ascii, scan);
}

uint32_t bios_ticks() {
    sim::poll_tick();
    return sim::ticks_now(sim::machine());
}

uint16_t mouse_reset() {
    sim::Machine& m = sim::machine();
    // Without a driver this returns 0 and leaves the driver state untouched.
    if (!m.config.mouse) return 0; // vector 0000:0000: no interrupt issued
    ++m.mouse_calls;
    m.mouse_reset_done = true;
    // A counter of -1 means the pointer starts hidden; mouse_show raises it toward 0.
    m.mouse_counter = -1;
    m.mouse_x_max = 639;
    // The vertical range depends on the mode current at reset: 479 in graphics, 199 otherwise.
    m.mouse_y_max = m.mode == mode_graphics ? 479 : 199;
    m.mouse_x = 320;
    m.mouse_y = m.mode == mode_graphics ? 240 : 100;
    return 0xFFFF;
}

void mouse_range_whole_screen() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return;
    // Counted as two driver calls, and the current position is then reclamped to the new 640 x 480
    // range.
    m.mouse_calls += 2;
    m.mouse_x_max = 639;
    m.mouse_y_max = 479;
    sim::mouse_move(m, m.mouse_x, m.mouse_y);
}

void mouse_show() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return;
    ++m.mouse_calls;
    // Show never raises the counter above 0, while hide lowers it without limit, so a hide made
    // while the pointer is visible cancels any earlier shows.
    if (m.mouse_counter < 0) ++m.mouse_counter;
}

void mouse_hide() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return;
    ++m.mouse_calls;
    --m.mouse_counter;
}

void mouse_status(uint16_t& buttons, int16_t& x, int16_t& y) {
    sim::poll_tick();
    sim::Machine& m = sim::machine();
    // With no driver only buttons is written, and x and y keep their previous values.
    if (!m.config.mouse) {
        buttons = 0;
        return;
    }
    ++m.mouse_calls;
    buttons = m.mouse_buttons;
    x = int16_t(m.mouse_x);
    y = int16_t(m.mouse_y);
}

} // namespace platform
