// The title animation, the title box and the information box on the
// simulated PC.
#include <gtest/gtest.h>

#include <string>

#include "gfxtext/gfxtext.hpp"
#include "menu_sim_support.hpp"
#include "menuscreen/menu_screen.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "shell/program_state.hpp"
#include "title/title.hpp"

namespace {

using kvx::g;
using namespace simtest;

class Title : public testing::Test {
  protected:
    void SetUp() override { g = kvx::ProgramState{}; }

    void start(std::vector<sim::Event> input = {}) {
        sim::Config config = drive.config();
        config.input = std::move(input);
        ASSERT_NO_FATAL_FAILURE(menutest::menu_machine(config));
    }

    menutest::Drive drive;
};

TEST_F(Title, ClosingLinesAndSweep) {
    start();
    kvx::cool_screen();
    const int rows[] = {0,  1,  3,   7,   12,  18,  26,  35,  45, 57,
                        70, 84, 100, 117, 135, 155, 176, 198, 222};
    for (int y : rows) {
        EXPECT_EQ(colours_in(0, y, 639, y), bits({9})) << "row " << y;
        EXPECT_EQ(colours_in(0, 479 - y, 639, 479 - y), bits({9})) << "row " << 479 - y;
    }
    // Between the closing lines near the edge the fan leaves gaps.
    EXPECT_EQ(colours_in(0, 2, 639, 2), bits({0, 9}));
    EXPECT_EQ(colours_in(0, 0, 639, 479), bits({0, 9}));
    EXPECT_EQ(sim::pixel(320, 240), 9);
    EXPECT_EQ(sim::pixel(0, 240), 0); // every line of the fan crosses the centre
}

// The sweep's delay costs virtual time in proportion to the speed, so that
// the simulated PC shows a slow title as slow: 160 lines, speed + 1 counts
// after each.
TEST_F(Title, SweepDelayCostsTimeInProportion) {
    for (int16_t speed : {int16_t(-5), int16_t(0), int16_t(1000), int16_t(32767)}) {
        start();
        g.screen_speed = speed;
        const double before = sim::virtual_seconds();
        sim::Result r = sim::run([] { kvx::cool_screen(); });
        EXPECT_EQ(r.end, sim::Result::quit) << speed;
        EXPECT_EQ(sim::pixel(320, 240), 9);
        const double counts = speed < 0 ? 0 : 160.0 * (speed + 1);
        EXPECT_NEAR(sim::virtual_seconds() - before, counts * sim::count_delay_us / 1e6, 1e-4)
            << speed;
    }
}

TEST_F(Title, TitleBox) {
    start();
    kvx::titlebox();
    EXPECT_EQ(sim::pixel(160, 112), 15); // light bevel, top left
    EXPECT_EQ(sim::pixel(480, 304), 8);  // dark bevel, bottom right
    EXPECT_EQ(sim::pixel(478, 200), 8);
    EXPECT_EQ(sim::pixel(162, 200), 15);
    EXPECT_EQ(sim::pixel(481, 200), 0);
    EXPECT_EQ(sim::pixel(159, 200), 0);
    EXPECT_EQ(colours_in(165, 117, 270, 140), bits({7}));
    // The four lines: black on grey, exactly as wide as their texts.
    EXPECT_EQ(colours_in(280, 144, 343, 159), bits({0, 7})); // "Korvanix"
    EXPECT_EQ(colours_in(344, 144, 400, 159), bits({7}));
    EXPECT_EQ(colours_in(312, 176, 327, 191), bits({0, 7})); // "By"
    EXPECT_EQ(colours_in(256, 208, 375, 223), bits({0, 7})); // team credit, 15
    EXPECT_EQ(colours_in(376, 208, 420, 223), bits({7}));
    EXPECT_EQ(colours_in(264, 240, 375, 255), bits({0, 7})); // notice, 14
    EXPECT_EQ(colours_in(376, 240, 420, 255), bits({7}));
    EXPECT_EQ(colours_in(165, 256, 475, 299), bits({7}));
}

TEST_F(Title, SavedAreaFitsDisplay) {
    start();
    EXPECT_LE(platform::save_rect(152, 112, 480, 304, g.display_segment),
              uint32_t(kvx::display_bytes));
}

// Over the menu screen: a key or a click closes the box and the menu is
// back pixel for pixel; a press held 5 seconds does not close it.
TEST_F(Title, InformationBoxLeavesTheScreenAsItWas) {
    struct Case {
        const char* label;
        std::vector<sim::Event> input;
        double at_least;
    } cases[] = {
        {"key", {wait(1), key('a', 0x1E)}, 1},
        {"click", {wait(1), click(300, 200)}, 1},
        {"long press, then key",
         {wait(1), press(300, 200), wait(6), release(), wait(1), key(27, 1)},
         8},
    };
    for (const Case& c : cases) {
        start(c.input);
        menutest::load_menu(menutest::menu_text(40));
        kvx::build_menu_screen();
        std::string before = planes();
        double t0 = sim::virtual_seconds();
        sim::Result r = sim::run([] { kvx::show_title_box(); });
        EXPECT_EQ(r.end, sim::Result::quit) << c.label;
        EXPECT_GE(sim::virtual_seconds() - t0, c.at_least - 0.01) << c.label;
        EXPECT_LT(sim::virtual_seconds() - t0, c.at_least + 0.5) << c.label;
        EXPECT_TRUE(planes() == before) << c.label;
        EXPECT_TRUE(sim::keyboard().empty()) << c.label; // the key was taken
    }
}

TEST_F(Title, StartUpStep) {
    // Skipped: nothing drawn, no time spent.
    start();
    g.skip_title = 1;
    double t0 = sim::virtual_seconds();
    EXPECT_EQ(sim::run([] { kvx::title_step(); }).end, sim::Result::quit);
    EXPECT_LT(sim::virtual_seconds() - t0, 0.1);
    EXPECT_EQ(colours_in(0, 0, 639, 479), bits({0}));

    // Shown: 91 ticks, about 5 seconds.
    g.skip_title = 0;
    start();
    t0 = sim::virtual_seconds();
    EXPECT_EQ(sim::run([] { kvx::title_step(); }).end, sim::Result::quit);
    EXPECT_NEAR(sim::virtual_seconds() - t0, 91 / 18.2065, 0.1);
    EXPECT_EQ(sim::pixel(160, 112), 15);
    EXPECT_EQ(sim::pixel(320, 100), 9);

    // A key ends the wait at the next tick and stays in the buffer.
    start({wait(1.5), key('x', 0x2D)});
    t0 = sim::virtual_seconds();
    EXPECT_EQ(sim::run([] { kvx::title_step(); }).end, sim::Result::quit);
    EXPECT_LT(sim::virtual_seconds() - t0, 1.9);
    ASSERT_EQ(sim::keyboard().size(), 1u);
    EXPECT_EQ(sim::keyboard()[0].ascii, 'x');
}

} // namespace
