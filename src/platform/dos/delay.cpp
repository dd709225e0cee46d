// The title sweep's delay: on DOS its empty loop is the delay.
#include "platform/timing.hpp"

namespace platform {

void counted_delay(int16_t) {}

} // namespace platform
