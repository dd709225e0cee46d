// Time of day from the BIOS tick count, and waits counted in ticks.
#include "platform/timing.hpp"

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"

namespace platform {

namespace {

// A tick lasts 65536 / 1193180 s = 16384 / 298295 s exactly. DOS has no
// 64-bit division, so ticks x 16384 / 298295 is done in 32 bits: whole
// multiples of the divisor first, then the rest by binary long division.
constexpr uint32_t tick_divisor = 298295;
constexpr int tick_shift = 14; // x 16384

// Seconds since midnight, truncated; the remainder is left in rem (in
// units of 1 / tick_divisor seconds).
uint32_t tick_seconds(uint32_t ticks, uint32_t& rem) {
    uint32_t whole = ticks / tick_divisor;
    uint32_t r = ticks % tick_divisor;
    uint32_t part = 0;
    for (int i = 0; i < tick_shift; ++i) {
        r <<= 1;
        part <<= 1;
        if (r >= tick_divisor) {
            r -= tick_divisor;
            part |= 1;
        }
    }
    rem = r;
    return (whole << tick_shift) + part;
}

} // namespace

int32_t time_of_day() {
    uint32_t rem;
    uint32_t s = tick_seconds(bios_ticks(), rem);
    // The divisor is odd, so an exact half never occurs and rounding to the
    // nearest needs no tie rule.
    if (2 * rem > tick_divisor) ++s;
    return int32_t(s);
}

uint32_t time_of_day_ms() {
    uint32_t rem;
    uint32_t s = tick_seconds(bios_ticks(), rem);
    return s * 1000 + rem * 1000 / tick_divisor;
}

// Only key_available is there to watch the keyboard, and it cannot tell a
// new key from one that was already waiting. So a wait that starts with a
// key in the buffer ignores keys altogether and runs its full length;
// otherwise the first key seen ends it at the next tick. Nothing is read
// from the buffer either way.
void wait_ticks(uint16_t n, bool key_ends) {
    if (n == 0) return;
    const bool watch_keys = key_ends && !key_available();
    bool key_seen = false;
    uint32_t last = bios_ticks();
    uint16_t done = 0;
    for (;;) {
        if (watch_keys && !key_seen && key_available()) key_seen = true;
        uint32_t now = bios_ticks();
        if (now == last) continue;
        last = now;
        if (++done >= n || key_seen) return;
    }
}

} // namespace platform
