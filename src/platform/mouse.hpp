// The mouse driver (INT 33h).
#pragma once
#include <stdint.h>

namespace platform {

// What a driver's reset answers.
enum : uint16_t { mouse_present = 0xFFFF };

// INT 33h function 0000h: the returned AX (mouse_present or not).
// Returns 0 without issuing the interrupt when the vector is 0000:0000.
[[nodiscard]] uint16_t mouse_reset();
void mouse_show();                                            // 0001h
void mouse_hide();                                            // 0002h
void mouse_status(uint16_t& buttons, int16_t& x, int16_t& y); // 0003h
// 0007h and 0008h: the pointer's range is the 640 x 480 screen.
void mouse_range_whole_screen();

} // namespace platform
