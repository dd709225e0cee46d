// The mouse driver interface with and without a driver.
#include <gtest/gtest.h>

#include "mouse/mouse.hpp"
#include "shell/program_state.hpp"
#include "sim_support.hpp"
#include "simpc/sim.hpp"

namespace {

void machine(bool with_driver, std::vector<sim::Event> input = {}) {
    sim::Config config;
    config.mouse = with_driver;
    config.input = std::move(input);
    sim::reset(config);
    kvx::g.mouseinstalled = 0;
    kvx::g.mouseon = 0;
}

TEST(Mouse, WithoutADriverNothingIsRequested) {
    machine(false);
    kvx::initalize_mouse();
    EXPECT_EQ(kvx::g.mouseinstalled, 0);
    kvx::show_mouse();
    EXPECT_EQ(kvx::g.mouseon, 0);
    kvx::hide_mouse();
    kvx::fit_mouse_to_screen();
    int16_t buttons = 7, x = 123, y = 45;
    kvx::mouse(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(sim::mouse_requests(), 0);
}

TEST(Mouse, ShowAndHideKeepTheDriverCounterBalanced) {
    machine(true);
    kvx::initalize_mouse();
    EXPECT_EQ(kvx::g.mouseinstalled, 1);
    EXPECT_EQ(sim::mouse_requests(), 1);
    kvx::hide_mouse(); // already hidden: no request
    EXPECT_EQ(sim::mouse_requests(), 1);
    kvx::show_mouse();
    kvx::show_mouse();
    EXPECT_EQ(kvx::g.mouseon, 1);
    EXPECT_EQ(sim::mouse_show_counter(), 0);
    kvx::hide_mouse();
    EXPECT_EQ(kvx::g.mouseon, 0);
    EXPECT_EQ(sim::mouse_show_counter(), -1);
    EXPECT_EQ(sim::mouse_requests(), 3);
    kvx::hide_mouse();
    EXPECT_EQ(sim::mouse_show_counter(), -1);
    EXPECT_EQ(sim::mouse_requests(), 3);
}

TEST(Mouse, ReadsButtonsAndPosition) {
    machine(true, {simtest::press(600, 10, 3)}); // left and right together
    kvx::initalize_mouse();
    int16_t buttons = 0, x = 0, y = 0;
    for (int i = 0; i < 2000 && buttons == 0; ++i)
        kvx::mouse(buttons, x, y);
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 10);
}

} // namespace
