// The bouncing-lines screen saver: its arithmetic, its lines, and a whole
// run on the simulated PC that must leave the screen as it found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfxtext/gfxtext.hpp"
#include "menu_sim_support.hpp"
#include "menuscreen/menu_screen.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/timing.hpp"
#include "saver/bouncing_lines.hpp"
#include "saver/random.hpp"
#include "saver/saver.hpp"
#include "shell/program_state.hpp"

namespace {

using kvx::g;
using namespace simtest;
namespace coord = kvx::coord;

TEST(SaverArithmetic, ScaledFractionsRoundHalvesToEven) {
    EXPECT_EQ(kvx::scale_fraction(640, 0), 0);
    EXPECT_EQ(kvx::scale_fraction(640, 0x8000), 320);
    EXPECT_EQ(kvx::scale_fraction(640, 256), 2); // 2.5
    EXPECT_EQ(kvx::scale_fraction(640, 768), 8); // 7.5
    EXPECT_EQ(kvx::scale_fraction(640, 65535), 640);
    EXPECT_EQ(kvx::scale_fraction(480, 65535), 480);
    EXPECT_EQ(kvx::scale_fraction(6, 0x8000), 3);
}

TEST(SaverArithmetic, StartValuesAndColoursInRange) {
    kvx::Random random;
    kvx::seed_random(random, 0); // a zero seed must not stick at zero
    kvx::BouncingLines lines;
    int seen_colours = 0;
    for (int run = 0; run < 200; ++run) {
        kvx::start_lines(lines, random);
        for (int i = 0; i < coord::count; ++i) {
            int limit = i < coord::y1 ? 640 : 480;
            EXPECT_GE(lines.position[i], 0);
            EXPECT_LE(lines.position[i], limit);
        }
        EXPECT_EQ(lines.c1, 1);
        EXPECT_EQ(lines.c2, 6);
        EXPECT_EQ(lines.frame_counter, 9);
        EXPECT_EQ(lines.velocity[coord::x1], 9);
        EXPECT_EQ(lines.velocity[coord::a1], -11);
        EXPECT_EQ(lines.velocity[coord::b2], -13);
        int16_t c = static_cast<int16_t>(kvx::scale_fraction(6, kvx::next_fraction(random)) + 1);
        EXPECT_GE(c, 1);
        EXPECT_LE(c, 7);
        seen_colours |= 1 << c;
    }
    EXPECT_EQ(seen_colours, 0xFE); // 1..7 all occur
}

class Lines : public testing::Test {
  protected:
    void SetUp() override {
        sim::reset(drive.config());
        kvx::set_graphics_mode();
        kvx::seed_random(random, 12345);
        kvx::start_lines(lines, random);
    }
    void place(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        lines.position[coord::x1] = x1;
        lines.position[coord::y1] = y1;
        lines.position[coord::x2] = x2;
        lines.position[coord::y2] = y2;
    }
    menutest::Drive drive;
    kvx::Random random;
    kvx::BouncingLines lines;
};

TEST_F(Lines, BounceNegatesWithoutClamping) {
    place(630, 100, 100, 100);
    lines.position[coord::a1] = 640; // starts outside, moving further out
    lines.velocity[coord::a1] = 7;
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.position[coord::x1], 639);
    EXPECT_EQ(lines.velocity[coord::x1], -9);
    EXPECT_EQ(lines.position[coord::a1], 647);
    EXPECT_EQ(lines.velocity[coord::a1], -7);
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.position[coord::x1], 630);
    EXPECT_EQ(lines.velocity[coord::x1], -9);
    EXPECT_EQ(lines.position[coord::a1], 640); // still outside: back out again
    EXPECT_EQ(lines.velocity[coord::a1], 7);
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.position[coord::a1], 647);

    // y limits are 1 and 478.
    lines.position[coord::y2] = 5;
    lines.velocity[coord::y2] = -5;
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.position[coord::y2], 0);
    EXPECT_EQ(lines.velocity[coord::y2], 5);
    lines.position[coord::b1] = 470;
    lines.velocity[coord::b1] = 8;
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.position[coord::b1], 478);
    EXPECT_EQ(lines.velocity[coord::b1], 8);
}

TEST_F(Lines, ColoursChangeInFrame991ThenEvery1000) {
    for (int frame = 1; frame <= 990; ++frame)
        kvx::move_lines(lines, random);
    EXPECT_EQ(lines.c1, 1);
    EXPECT_EQ(lines.c2, 6);
    EXPECT_EQ(lines.frame_counter, 999);
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.frame_counter, 0);
    EXPECT_GE(lines.c1, 1);
    EXPECT_LE(lines.c1, 7);
    EXPECT_GE(lines.c2, 1);
    EXPECT_LE(lines.c2, 7);
    for (int frame = 1; frame <= 999; ++frame)
        kvx::move_lines(lines, random);
    EXPECT_EQ(lines.frame_counter, 999);
    kvx::move_lines(lines, random);
    EXPECT_EQ(lines.frame_counter, 0);
}

// Frame n erases the line drawn in frame n - 39; before that the erased
// line is the zero entry, a dot at (0, 0).
TEST_F(Lines, TrailOf39Lines) {
    place(100, 50, 300, 50);
    lines.velocity[coord::x1] = lines.velocity[coord::x2] = 0;
    lines.velocity[coord::y1] = lines.velocity[coord::y2] = 2;
    // Line 2 far away and still.
    lines.position[coord::a1] = 500;
    lines.position[coord::a2] = 600;
    lines.position[coord::b1] = lines.position[coord::b2] = 400;
    for (int i = coord::a1; i <= coord::a2; ++i)
        lines.velocity[i] = 0;
    lines.velocity[coord::b1] = lines.velocity[coord::b2] = 0;

    for (int frame = 1; frame <= 39; ++frame) {
        kvx::draw_lines(lines);
        kvx::move_lines(lines, random);
    }
    EXPECT_EQ(colours_in(100, 50, 300, 50), bits({1}));   // frame 1
    EXPECT_EQ(colours_in(100, 126, 300, 126), bits({1})); // frame 39
    EXPECT_EQ(sim::pixel(0, 0), 0);
    kvx::draw_lines(lines); // frame 40
    EXPECT_EQ(colours_in(100, 50, 300, 50), bits({0}));
    EXPECT_EQ(colours_in(100, 52, 300, 52), bits({1}));   // frame 2 stays
    EXPECT_EQ(colours_in(100, 128, 300, 128), bits({1})); // frame 40
    // Line 2 in the same place every frame: erasing its oldest copy
    // blanks it before it is drawn again the next frame.
    EXPECT_EQ(colours_in(500, 400, 600, 400), bits({0}));
}

class Saver : public testing::Test {
  protected:
    void SetUp() override { g = kvx::ProgramState{}; }

    void start(std::vector<sim::Event> input) {
        sim::Config config = drive.config();
        config.input = std::move(input);
        ASSERT_NO_FATAL_FAILURE(menutest::menu_machine(config));
        for (int i = 0; i < 17; ++i)
            mode_palette[i] = sim::palette_registers()[i];
        menutest::load_menu(menutest::menu_text(20));
        kvx::build_menu_screen();
        kvx::show_menu(3, 2, 0, 6);
    }

    menutest::Drive drive;
    uint8_t mode_palette[17] = {};
};

TEST_F(Saver, PutsTheScreenBackAndClearsTheInput) {
    for (bool by_click : {false, true}) {
        start({wait(3), by_click ? click(123, 234, 4) : key('k', 0x25)});
        const std::string before = planes();
        g.ky.assign("x");
        g.buttons = 5;
        g.start = 1;
        double t0 = sim::virtual_seconds();
        sim::Result r = sim::run([] { kvx::screen_saver(); });
        ASSERT_EQ(r.end, sim::Result::quit) << r.error_message;
        EXPECT_NEAR(sim::virtual_seconds() - t0, 3, 0.2);
        EXPECT_TRUE(planes() == before) << by_click;
        EXPECT_TRUE(g.ky.empty());
        EXPECT_EQ(g.buttons, 0);
        EXPECT_EQ(g.start, platform::time_of_day());
        EXPECT_TRUE(sim::keyboard().empty());
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(sim::palette_registers()[i], mode_palette[i]);
        EXPECT_EQ(std::filesystem::file_size(drive.root() / "SCREEN.PIC"), 153616u);
        if (by_click) {
            EXPECT_EQ(g.mousehorz, 123);
            EXPECT_EQ(g.mousevert, 234);
        }
    }
}

TEST_F(Saver, WaitingKeyEndsItAfterTheFirstFrame) {
    start({key('k', 0x25)});
    double t0 = 0;
    const sim::Result r = sim::run([&t0] {
        while (!platform::key_available()) {
        }
        t0 = sim::virtual_seconds();
        kvx::screen_saver();
    });
    ASSERT_EQ(r.end, sim::Result::quit) << r.error_message;
    // One frame: three retraces of a 60 Hz display, at most 50 ms.
    EXPECT_LE(sim::virtual_seconds() - t0, 0.06);
    EXPECT_GT(sim::virtual_seconds() - t0, 0.03);
    EXPECT_TRUE(sim::keyboard().empty());
}

TEST_F(Saver, MouseMovementAloneDoesNotEndIt) {
    start({wait(1), press(50, 50, 0), wait(1), key(' ', 0x39)});
    double t0 = sim::virtual_seconds();
    EXPECT_EQ(sim::run([] { kvx::screen_saver(); }).end, sim::Result::quit);
    EXPECT_NEAR(sim::virtual_seconds() - t0, 2, 0.2);
}

} // namespace
