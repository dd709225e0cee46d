// Keyboard BIOS (INT 16h), the BIOS tick count and the mouse driver (INT 33h).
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
bool key_read(Key& key);
// 05h: true when the BIOS stored the keystroke (the ring holds 15).
bool key_stuff(uint8_t ascii, uint8_t scan);

// The tick count at 0040:006Ch (18.2065 a second, back to 0 at midnight).
uint32_t bios_ticks();

// INT 33h function 0000h: the returned AX (FFFFh = driver present).
// Returns 0 without issuing the interrupt when the vector is 0000:0000.
uint16_t mouse_reset();
void mouse_show();                                            // 0001h
void mouse_hide();                                            // 0002h
void mouse_status(uint16_t& buttons, int16_t& x, int16_t& y); // 0003h
// 0007h and 0008h: the pointer's range is the 640 x 480 screen.
void mouse_range_whole_screen();

} // namespace platform
