// The idle period of the menu screen: two minutes without a click start
// the screen saver.
#pragma once
#include <stdint.h>

namespace kvx {

constexpr int32_t seconds_per_day = 86400;
constexpr int32_t idle_limit_seconds = 120;

// Seconds since start at the time of day now (both whole seconds since
// midnight). The tick count restarts at midnight, so a now below start
// lies on the next day.
inline int32_t idle_seconds(int32_t start, int32_t now) {
    if (now < start) now += seconds_per_day;
    return now - start;
}

// Sets g.now; when more than 120 seconds have passed since g.start, hides
// the pointer, runs the screen saver (which restarts the idle period and
// clears g.ky and g.buttons) and shows the pointer again. True when the
// saver ran.
[[nodiscard]] bool idle_check();

} // namespace kvx
