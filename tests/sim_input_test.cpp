// Keyboard ring, virtual clock, input script and mouse of the simulated PC.
#include <gtest/gtest.h>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/memory.hpp"
#include "platform/mouse.hpp"
#include "platform/vga.hpp"
#include "sim_support.hpp"
#include "simpc/sim.hpp"

using namespace platform;

namespace {

using simtest::wait;

// The scan code is any; the tests follow the characters.
sim::Event key(char c) {
    return simtest::key(uint8_t(c), 0x1E);
}

sim::Config with_input(std::vector<sim::Event> input) {
    sim::Config c;
    c.drives = {{'C', "/"}};
    c.input = std::move(input);
    return c;
}

std::string read_all_keys() {
    std::string s;
    Key k;
    while (key_read(k))
        s += char(k.ascii);
    return s;
}

// Polls until a key is waiting; returns the virtual time it arrived.
double poll_for_key(double limit_seconds = 30) {
    while (!key_available())
        if (sim::virtual_seconds() > limit_seconds) return -1;
    return sim::virtual_seconds();
}

TEST(SimKeyboard, RingHoldsFifteenKeysInOrder) {
    sim::reset(with_input({}));
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(key_stuff(uint8_t('a' + i), 0)) << i;
    EXPECT_FALSE(key_stuff('z', 0)); // the sixteenth entry stays free
    Key k{};
    ASSERT_TRUE(key_read(k));
    EXPECT_EQ(k.ascii, 'a');
    EXPECT_TRUE(key_stuff('p', 0x19)); // room for one again, at the end of the line
    EXPECT_FALSE(key_stuff('q', 0));
    std::vector<Key> ring = sim::keyboard();
    ASSERT_EQ(ring.size(), 15u);
    EXPECT_EQ(ring.back().scan, 0x19);
    EXPECT_EQ(read_all_keys(), "bcdefghijklmnop");
    EXPECT_FALSE(key_available());
    EXPECT_FALSE(key_read(k));
    // Many times round the ring: it wraps without losing or inventing keys.
    for (int round = 0; round < 40; ++round) {
        EXPECT_TRUE(key_stuff(uint8_t('0' + round % 10), 0));
        ASSERT_TRUE(key_read(k));
        EXPECT_EQ(k.ascii, '0' + round % 10);
    }
    EXPECT_TRUE(sim::keyboard().empty());
}

TEST(SimKeyboard, ScriptedKeysBeyondAFullRingAreLost) {
    std::vector<sim::Event> input;
    for (int i = 0; i < 17; ++i)
        input.push_back(key(char('a' + i)));
    sim::reset(with_input(input));
    sim::advance_ms(10000);
    EXPECT_EQ(read_all_keys(), "abcdefghijklmno");
}

TEST(SimClock, EventsComeAQuarterSecondApartOrAfterTheirWait) {
    sim::reset(
        with_input({key('a'), key('b'), wait(2), key('c'), wait(0.5), wait(0.25), key('d')}));
    const double expected[] = {0.25, 0.5, 2.5, 3.25};
    for (double at : expected) {
        EXPECT_DOUBLE_EQ(poll_for_key(), at);
        read_all_keys();
    }
    EXPECT_EQ(poll_for_key(10), -1);
}

TEST(SimClock, EachPollTakesOneMillisecondAndDrawingNone) {
    sim::reset(with_input({}));
    EXPECT_EQ(sim::virtual_seconds(), 0);
    key_available();
    Key k;
    (void)key_read(k); // only what the poll costs counts here
    bios_ticks();
    uint16_t b;
    int16_t x, y;
    mouse_status(b, x, y);
    vga_in_retrace();
    EXPECT_DOUBLE_EQ(sim::virtual_seconds(), 0.005);
    vga_fill_rect(0, 0, 639, 479, 7);
    (void)key_stuff('x', 0);
    peek(bda_segment, bda_ticks);
    EXPECT_DOUBLE_EQ(sim::virtual_seconds(), 0.005);
}

TEST(SimClock, TicksFollowTheTimeOfDay) {
    sim::Config c = with_input({});
    sim::reset(c);
    // 10:00:00 is 36000 x 1193180 / 65536 = 655433.35 ticks.
    EXPECT_EQ(bios_ticks(), 655433u);
    sim::advance_ms(5000);
    EXPECT_EQ(bios_ticks(), 655433u + 91);
    EXPECT_EQ(uint32_t(peekw(0x40, 0x6C) | peekw(0x40, 0x6E) << 16), 655433u + 91);

    // Across midnight the count starts again at 0 and the BIOS flag is set.
    c.start_time = 86399.5;
    sim::reset(c);
    EXPECT_EQ(bios_ticks(), 0x1800B0u - 10);
    EXPECT_EQ(peek(0x40, 0x70), 0);
    sim::advance_ms(1000);
    EXPECT_EQ(bios_ticks(), 8u);
    EXPECT_EQ(peek(0x40, 0x70), 1);
}

TEST(SimClock, RetraceComesSixtyTimesASecond) {
    sim::reset(with_input({}));
    int starts = 0;
    bool was = false;
    while (sim::virtual_seconds() < 1.0) {
        bool now = vga_in_retrace();
        if (now && !was) ++starts;
        was = now;
    }
    EXPECT_EQ(starts, 60);
}

TEST(SimClock, TimeLimitEndsARun) {
    sim::Config c = with_input({});
    c.max_seconds = 3;
    sim::reset(c);
    sim::Result r = sim::run([] {
        for (;;)
            key_available();
    });
    EXPECT_EQ(r.end, sim::Result::timeout);
    EXPECT_NEAR(sim::virtual_seconds(), 3.0, 0.0011);
    // Outside a run the clock is not limited.
    sim::advance_ms(5000);
    EXPECT_GT(sim::virtual_seconds(), 8);
}

TEST(SimMouse, ClicksPressAndReleaseAtTheirTimes) {
    sim::reset(with_input(
        {simtest::click(100, 200, 3), wait(1), simtest::press(5, 6, 1), simtest::release()}));
    EXPECT_EQ(mouse_reset(), 0xFFFF);

    uint16_t b = 9;
    int16_t x = 0, y = 0;
    mouse_status(b, x, y);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 320); // the driver centres its pointer
    sim::advance_ms(249 - 1);
    mouse_status(b, x, y); // 0.250 s: the click
    EXPECT_EQ(b, 3);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    sim::advance_ms(98);
    mouse_status(b, x, y); // 0.349 s
    EXPECT_EQ(b, 3);
    mouse_status(b, x, y); // 0.350 s: released
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 100);
    sim::advance_ms(900);
    mouse_status(b, x, y); // 1.251 s: pressed at (5, 6)
    EXPECT_EQ(b, 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    sim::advance_ms(250);
    mouse_status(b, x, y);
    EXPECT_EQ(b, 0);
}

TEST(SimMouse, DriverCountsShowAndHide) {
    sim::reset(with_input({}));
    EXPECT_EQ(mouse_reset(), 0xFFFF);
    EXPECT_EQ(sim::mouse_show_counter(), -1);
    mouse_show();
    mouse_show(); // the driver does not go above "shown"
    EXPECT_EQ(sim::mouse_show_counter(), 0);
    mouse_hide();
    mouse_hide();
    EXPECT_EQ(sim::mouse_show_counter(), -2);
    EXPECT_EQ(sim::mouse_requests(), 5);
}

TEST(SimMouse, NoDriverMeansNoRequests) {
    sim::Config c = with_input({});
    c.mouse = false;
    sim::reset(c);
    EXPECT_EQ(peekw(0, 0x33 * 4) | peekw(0, 0x33 * 4 + 2), 0); // vector 0000:0000
    EXPECT_EQ(mouse_reset(), 0);
    mouse_show();
    mouse_hide();
    uint16_t b = 7;
    int16_t x = 11, y = 12;
    mouse_status(b, x, y);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(sim::mouse_requests(), 0);
}

} // namespace
