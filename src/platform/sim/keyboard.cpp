// Keyboard BIOS of the simulated PC: the ring of 16 entries in the BIOS
// data area, with INT 16h's semantics.
#include "platform/keyboard.hpp"

#include "machine.hpp"

namespace sim {

namespace {

// Little-endian word read from the BIOS data area; the high byte's offset wraps within the
// segment.
uint16_t get_word(Machine& m, uint16_t off) {
    return uint16_t(*linear(m, platform::bda_segment, off) |
                    (*linear(m, platform::bda_segment, uint16_t(off + 1)) << 8));
}

void set_word(Machine& m, uint16_t off, uint16_t v) {
    *linear(m, platform::bda_segment, off) = uint8_t(v);
    *linear(m, platform::bda_segment, uint16_t(off + 1)) = uint8_t(v >> 8);
}

// Moves to the next two-byte entry and falls back to the stored start offset when the stored end
// offset is reached, so the ring bounds come from the data area itself.
uint16_t ring_next(Machine& m, uint16_t p) {
    p = uint16_t(p + 2);
    return p >= get_word(m, platform::bda_kbd_end) ? get_word(m, platform::bda_kbd_start) : p;
}

} // namespace

// The ring is full when advancing the tail would meet the head, so one of
// its 16 entries always stays empty.
bool ring_push(Machine& m, uint8_t ascii, uint8_t scan) {
    // The pair is stored at the old tail, and the tail moves only after both bytes are written.
    uint16_t tail = get_word(m, platform::bda_kbd_tail);
    uint16_t next = ring_next(m, tail);
    // A full ring rejects the key without changing anything.
    if (next == get_word(m, platform::bda_kbd_head)) return false;
    *linear(m, platform::bda_segment, tail) = ascii;
    *linear(m, platform::bda_segment, uint16_t(tail + 1)) = scan;
    set_word(m, platform::bda_kbd_tail, next);
    return true;
}

bool ring_pop(Machine& m, platform::Key& key) {
    uint16_t head = get_word(m, platform::bda_kbd_head);
    // An empty ring returns false and leaves key as it was.
    if (head == get_word(m, platform::bda_kbd_tail)) return false;
    key.ascii = *linear(m, platform::bda_segment, head);
    key.scan = *linear(m, platform::bda_segment, uint16_t(head + 1));
    set_word(m, platform::bda_kbd_head, ring_next(m, head));
    return true;
}

std::vector<platform::Key> ring_contents(Machine& m) {
    std::vector<platform::Key> keys;
    uint16_t p = get_word(m, platform::bda_kbd_head);
    uint16_t tail = get_word(m, platform::bda_kbd_tail);
    // At most 16 entries are walked, matching the ring size, so inconsistent pointers still end
    // the loop.
    for (int guard = 0; p != tail && guard < 16; ++guard) {
        keys.push_back({*linear(m, platform::bda_segment, p),
                        *linear(m, platform::bda_segment, uint16_t(p + 1))});
        p = ring_next(m, p);
    }
    return keys;
}

} // namespace sim

namespace platform {

bool key_available() {
    // Each query first advances virtual time by 1 ms.
    sim::poll_tick();
    sim::Machine& m = sim::machine();
    // Only peeks: the ring's head is not moved.
    return !sim::ring_contents(m).empty();
}

bool key_read(Key& key) {
    sim::poll_tick();
    return sim::ring_pop(sim::machine(), key);
}

// Inserts directly with no clock advance, and fails when the ring is full.
bool key_stuff(uint8_t ascii, uint8_t scan) {
    return sim::ring_push(sim::machine(), ascii, scan);
}

} // namespace platform
