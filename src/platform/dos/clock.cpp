// The BIOS tick count, and the title sweep's delay: on DOS its empty
// loop is the delay.
#include "platform/clock.hpp"

#include "platform/memory.hpp"

namespace platform {

uint32_t bios_ticks() {
    // One 32-bit load, so the timer interrupt cannot split the two words.
    uint32_t ticks;
    asm volatile("movw %w1, %%fs\n\t"
                 "movl %%fs:%c[offset], %0"
                 : "=r"(ticks)
                 : "r"(bda_segment), [offset] "i"(bda_ticks));
    return ticks;
}

void counted_delay(int16_t) {}

} // namespace platform
