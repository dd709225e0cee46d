// Time of day and timed waits, counted in BIOS ticks (portable, on top of
// bios_ticks and the keyboard).
#pragma once
#include <stdint.h>

namespace platform {

// Seconds since midnight: ticks x 0.05492549321979919, rounded to the
// nearest whole second, halves to even.
int32_t time_of_day();
// The same in thousandths of a second, unrounded (for seeding).
uint32_t time_of_day_ms();

// s seconds as ticks: round(s x 18.2065); 0.5 s = 9, 5 s = 91, 20 s = 364.
enum : uint16_t { ticks_half_second = 9, ticks_5_seconds = 91, ticks_20_seconds = 364 };

// Waits n ticks, a tick ending each time the tick count changes. With
// key_ends, a key pressed during the wait ends it at the next tick; the key
// stays in the keyboard buffer (a key already waiting at the call does
// not count).
void wait_ticks(uint16_t n, bool key_ends);

} // namespace platform
