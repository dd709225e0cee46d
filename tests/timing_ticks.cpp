// Time of day from the tick count, and waits counted in ticks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "sim_support.hpp"
#include "simpc/sim.hpp"

namespace {

constexpr uint64_t pit_hz = 1193180; // a tick is 65536 / pit_hz seconds

// A machine whose tick count starts at ticks.
void machine_at_tick(uint32_t ticks, std::vector<sim::Event> input = {}) {
    sim::Config config;
    config.start_time = (double(ticks) + 0.5) * 65536.0 / double(pit_hz);
    config.input = std::move(input);
    sim::reset(config);
    ASSERT_EQ(platform::bios_ticks(), ticks);
}

// Polls until the tick count changes, so that a wait starts just after a
// tick; returns the new count.
uint32_t next_tick() {
    uint32_t t = platform::bios_ticks();
    while (platform::bios_ticks() == t) {
    }
    return platform::bios_ticks();
}

// Exact values: ticks x 65536 / 1193180 seconds, rounded to the nearest
// (the divisor makes exact halves impossible), and in truncated ms.
TEST(TimeOfDay, MatchesTheExactTickArithmetic) {
    std::vector<uint32_t> ticks = {0, 1, 9, 10, 18, 19, 91, 786432, 1573039};
    // The ticks whose seconds lie closest above and below a half.
    uint32_t below = 0, above = 0;
    double best_below = 1, best_above = 1;
    for (uint32_t t = 0; t <= 1573039; ++t) {
        uint64_t num =
            uint64_t(t) * 65536 * 2 % (2 * pit_hz); // twice the fraction, in pit_hz units
        double half_gap = (double(num) - double(pit_hz)) / double(2 * pit_hz);
        if (half_gap < 0 && -half_gap < best_below) best_below = -half_gap, below = t;
        if (half_gap > 0 && half_gap < best_above) best_above = half_gap, above = t;
    }
    ticks.push_back(below);
    ticks.push_back(above);
    for (uint32_t t : ticks) {
        machine_at_tick(t);
        const int32_t seconds = platform::time_of_day();
        const uint32_t ms = platform::time_of_day_ms();
        ASSERT_EQ(platform::bios_ticks(), t) << "the tick changed during the test";
        const uint64_t scaled = uint64_t(t) * 65536;
        EXPECT_EQ(uint64_t(seconds), (2 * scaled + pit_hz) / (2 * pit_hz)) << "ticks " << t;
        EXPECT_EQ(uint64_t(ms), scaled * 1000 / pit_hz) << "ticks " << t;
    }
    EXPECT_LT(best_below, 1e-5);
    EXPECT_LT(best_above, 1e-5);
}

TEST(WaitTicks, CountsTickChanges) {
    machine_at_tick(1000);
    for (uint16_t n : {1, 9, 91}) {
        const uint32_t start = next_tick();
        const double t0 = sim::virtual_seconds();
        platform::wait_ticks(n, false);
        EXPECT_EQ(platform::bios_ticks(), start + n);
        EXPECT_NEAR(sim::virtual_seconds() - t0, n * 65536.0 / pit_hz, 0.003) << n;
    }
    const double t0 = sim::virtual_seconds();
    platform::wait_ticks(0, true);
    EXPECT_LT(sim::virtual_seconds() - t0, 0.003);
}

// A key that arrives during the wait ends it at the next tick and stays in
// the buffer; without key_ends it changes nothing.
TEST(WaitTicks, KeyArrivingDuringTheWait) {
    for (bool key_ends : {true, false}) {
        machine_at_tick(5000, {simtest::wait(1.0), simtest::key('k', 0)});
        platform::wait_ticks(91, key_ends);
        const double end = sim::virtual_seconds();
        if (key_ends) {
            EXPECT_GE(end, 1.0);
            EXPECT_LE(end, 1.0 + 65536.0 / pit_hz + 0.003);
        } else {
            EXPECT_NEAR(end, 91 * 65536.0 / pit_hz, 0.06);
        }
        ASSERT_EQ(sim::keyboard().size(), 1u) << key_ends;
        EXPECT_EQ(sim::keyboard()[0].ascii, 'k');
    }
}

// A key already waiting at the call does not count; as only the presence
// of a key can be seen, neither does one that arrives behind it.
TEST(WaitTicks, KeyWaitingAtTheCallDoesNotCount) {
    machine_at_tick(7000, {simtest::wait(0.3), simtest::key('b', 0)});
    ASSERT_TRUE(platform::key_stuff('a', 0x1E));
    const uint32_t start = next_tick();
    platform::wait_ticks(20, true);
    EXPECT_EQ(platform::bios_ticks(), start + 20);
    EXPECT_EQ(sim::keyboard().size(), 2u);
}

} // namespace
