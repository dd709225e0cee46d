// Keyboard BIOS (INT 16h).
#pragma once
#include <stdint.h>

namespace platform {

struct Key {
    uint8_t ascii;
    uint8_t scan;
};

// Non-waiting: 01h/00h, or 11h/10h where the BIOS has the enhanced
// functions. Returns the raw pair; the E0h prefix rule is the caller's.
bool key_available();
[[nodiscard]] bool key_read(Key& key);
// 05h: true when the BIOS stored the keystroke (the ring holds 15).
[[nodiscard]] bool key_stuff(uint8_t ascii, uint8_t scan);

} // namespace platform
