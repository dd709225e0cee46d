// The BIOS tick count of the in-memory PC: a tick at every poll, so a wait
// of n ticks takes n polls and no real time.
#include "platform/clock.hpp"

#include "machine.hpp"

namespace platform {

uint32_t bios_ticks() {
    mem::poll_tick();
    return mem::machine().ticks;
}

// Time here moves only by polls; the counting loop has already run.
void counted_delay(int16_t) {}

} // namespace platform
