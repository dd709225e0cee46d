// The BIOS tick count of the simulated PC, from its virtual clock. The
// title sweep's empty counting loop costs virtual time too, so that a slow
// title (/N) can be previewed as it would look on a real machine.
#include "platform/clock.hpp"

#include "machine.hpp"

namespace platform {

uint32_t bios_ticks() {
    sim::poll_tick();
    return sim::ticks_now(sim::machine());
}

void counted_delay(int16_t last) {
    if (last >= 0) sim::advance_ms((last + 1) * sim::count_delay_us / 1000.0);
}

} // namespace platform
