// The BIOS clock: the tick count of the timer interrupt, and what a
// counted delay costs.
#pragma once
#include <stdint.h>

namespace platform {

// The tick count at 0040:006Ch (18.2065 a second, back to 0 at midnight).
uint32_t bios_ticks();

// Called after the title sweep's empty loop has counted from 0 up to last
// (last + 1 counts, none when last is negative). On DOS the loop itself
// took the time, the machine's speed, and this does nothing; the sim, whose
// clock moves only when told, charges virtual time for the counts.
void counted_delay(int16_t last);

} // namespace platform
