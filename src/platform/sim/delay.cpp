// The title sweep's empty counting loop costs virtual time, so that a
// slow title (/N) can be previewed as it would look on a real machine.
#include "platform/timing.hpp"
#include "sim.hpp"

namespace platform {

void counted_delay(int16_t last) {
    if (last >= 0) sim::advance_ms((last + 1) * sim::count_delay_us / 1000.0);
}

} // namespace platform
