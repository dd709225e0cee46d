// The input wait of the menu screen on the simulated PC: keys, clicks,
// the click hold time and the idle check with the screen saver.
#include <gtest/gtest.h>

#include <string>

#include "gfxtext/gfxtext.hpp"
#include "menu_sim_support.hpp"
#include "menuscreen/idle.hpp"
#include "menuscreen/menu_screen.hpp"
#include "menuscreen/navigation.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/files.hpp"
#include "platform/timing.hpp"
#include "shell/program_state.hpp"

namespace {

using kvx::g;
using namespace simtest;

class Interface : public testing::Test {
  protected:
    void SetUp() override { g = kvx::ProgramState{}; }

    // A menu of six items on the screen, the selection on (1, 1).
    void start(std::vector<sim::Event> input, double start_time = 36000, int items = 6) {
        sim::Config config = drive.config();
        config.input = std::move(input);
        config.start_time = start_time;
        ASSERT_NO_FATAL_FAILURE(menutest::menu_machine(config));
        menutest::load_menu(menutest::menu_text(items));
        kvx::build_menu_screen();
    }

    // One call of interface() with the globals, as the main loop makes it.
    sim::Result wait_for_input() {
        return sim::run([] { kvx::interface(g.horz, g.vert, g.ky, g.buttons); });
    }

    std::string ky() const { return std::string(g.ky.data, g.ky.len); }

    menutest::Drive drive;
};

TEST_F(Interface, ArrowKeysMoveTheSelection) {
    struct Case {
        uint8_t ascii, scan;
        int horz, vert;
    } cases[] = {
        {0, 0x50, 1, 2},    // Down
        {0xE0, 0x4D, 2, 1}, // Right on the cursor block
        {0, 0x48, 3, 2},    // Up wraps to the end of the last column
    };
    for (const Case& c : cases) {
        start({key(c.ascii, c.scan)});
        int32_t idle_start = g.start;
        sim::Result r = wait_for_input();
        ASSERT_EQ(r.end, sim::Result::quit);
        EXPECT_EQ(ky(), std::string("\0", 1) + char(c.scan));
        EXPECT_EQ(g.buttons, 0);
        EXPECT_EQ(g.horz, c.horz);
        EXPECT_EQ(g.vert, c.vert);
        EXPECT_EQ(g.start, idle_start);           // keys do not restart the idle period
        EXPECT_EQ(sim::mouse_show_counter(), -1); // pointer hidden again
    }
}

TEST_F(Interface, OrdinaryKeysComeBackUnchanged) {
    start({key(0xE0, 0), key('i', 0x17)});
    wait_for_input();
    EXPECT_EQ(ky(), "\xE0"); // an E0h character without a scan code is a character
    wait_for_input();
    EXPECT_EQ(ky(), "i");
    EXPECT_EQ(g.horz, 1);
    EXPECT_EQ(g.vert, 1);
}

TEST_F(Interface, FirstClickSelectsSecondClickChooses) {
    start({click(300, 70), click(301, 72)});
    wait_for_input();
    EXPECT_EQ(g.buttons, 1);
    EXPECT_EQ(ky(), "");
    EXPECT_EQ(g.horz, 2);
    EXPECT_EQ(g.vert, 1);
    EXPECT_EQ(g.mousehorz, 300);
    EXPECT_EQ(g.mousevert, 70);
    wait_for_input();
    EXPECT_EQ(g.buttons, 1);
    EXPECT_EQ(ky(), "\r");
    EXPECT_EQ(g.horz, 2);
}

TEST_F(Interface, OtherButtonsAndClicksBesideItems) {
    start({click(300, 70, 3), click(300, 70, 2), click(300, 200, 1), click(630, 5, 2)});
    wait_for_input();
    EXPECT_EQ(ky(), "\x1b"); // both buttons: Esc
    EXPECT_EQ(g.buttons, 3);
    wait_for_input();
    EXPECT_EQ(ky(), ""); // right alone: nothing here
    EXPECT_EQ(g.buttons, 2);
    wait_for_input();
    EXPECT_EQ(ky(), ""); // the well below the items
    EXPECT_EQ(g.buttons, 1);
    wait_for_input();
    EXPECT_EQ(g.buttons, 2); // the close box is the main loop's business
    EXPECT_EQ(g.mousehorz, 630);
    EXPECT_EQ(g.horz, 1);
    EXPECT_EQ(g.vert, 1);
}

// The hold time is the difference of rounded seconds: pressed at 10.2 s and
// released at 14.4 s counts (10 and 14), 10.4 s to 14.6 s does not (10, 15).
TEST_F(Interface, HoldTimeOnRoundedSeconds) {
    start({press(300, 70), wait(4.2), release()}, 9.95);
    wait_for_input();
    EXPECT_EQ(g.buttons, 1);
    EXPECT_EQ(g.horz, 2);

    start({press(300, 70), wait(4.2), release(), key('z', 0x2C)}, 10.15);
    wait_for_input();
    EXPECT_EQ(g.buttons, 0);
    EXPECT_EQ(ky(), "z");
    EXPECT_EQ(g.horz, 1);
}

TEST_F(Interface, ClickKeepsThePositionOfThePress) {
    start({press(300, 70), wait(0.5), click(500, 300, 1)});
    // The second event moves the pointer while the button is still held.
    const sim::Result r = sim::run([] {
        int16_t b = 0;
        do
            kvx::click(b, g.mousehorz, g.mousevert);
        while (b == 0);
        g.buttons = b;
    });
    ASSERT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(g.buttons, 1);
    EXPECT_EQ(g.mousehorz, 300);
    EXPECT_EQ(g.mousevert, 70);
}

TEST_F(Interface, IdleLimitIsMoreThan120Seconds) {
    start({});
    EXPECT_EQ(sim::run([] {
                  g.start = platform::time_of_day() - 120;
                  EXPECT_FALSE(kvx::idle_check());
                  EXPECT_EQ(g.now - g.start, 120);
              }).end,
              sim::Result::quit);
    EXPECT_FALSE(std::filesystem::exists(drive.root() / "SCREEN.PIC"));

    start({wait(1), key('k', 0x25)});
    EXPECT_EQ(sim::run([] {
                  g.start = platform::time_of_day() - 121;
                  EXPECT_TRUE(kvx::idle_check());
                  EXPECT_EQ(g.start, platform::time_of_day());
              }).end,
              sim::Result::quit);
    EXPECT_TRUE(std::filesystem::exists(drive.root() / "SCREEN.PIC"));
    EXPECT_TRUE(sim::keyboard().empty());
}

TEST_F(Interface, IdleAcrossMidnight) {
    EXPECT_EQ(kvx::idle_seconds(86350, 30), 80);
    EXPECT_EQ(kvx::idle_seconds(86350, 71), 121);
    EXPECT_EQ(kvx::idle_seconds(100, 220), 120);

    start({}, 30.0);
    EXPECT_EQ(sim::run([] {
                  ASSERT_EQ(platform::time_of_day(), 30);
                  g.start = 86350;
                  EXPECT_FALSE(kvx::idle_check());
                  EXPECT_EQ(g.now, 86430);
              }).end,
              sim::Result::quit);
    start({wait(1), key('k', 0x25)}, 30.0);
    EXPECT_EQ(sim::run([] {
                  g.start = 86309;
                  EXPECT_TRUE(kvx::idle_check());
              }).end,
              sim::Result::quit);
}

// The saver runs inside the wait; what ends it is not passed on, and the
// wait goes on to the next input.
TEST_F(Interface, SaverRunsWhileWaitingAndSwallowsItsKey) {
    start({wait(2), key('k', 0x25), wait(1), key(0, 0x50)});
    std::string menu = planes();
    g.start -= 200;
    const int32_t idle_start = g.start;
    sim::Result r = wait_for_input();
    ASSERT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(ky(), std::string("\0\x50", 2));
    EXPECT_EQ(g.vert, 2);
    EXPECT_TRUE(std::filesystem::exists(drive.root() / "SCREEN.PIC"));
    EXPECT_GE(g.start, idle_start + 200); // restarted when the saver ended
    EXPECT_LE(platform::time_of_day() - g.start, 2);
    EXPECT_TRUE(planes() == menu);
}

TEST_F(Interface, WithoutMouseOnlyKeysEndTheWait) {
    sim::Config config = drive.config();
    config.mouse = false;
    config.input = {click(300, 70), key('q', 0x10)};
    sim::reset(config);
    kvx::initalize_mouse();
    menutest::load_menu(menutest::menu_text(6));
    g.horzmod = 3;
    g.vertmod = g.totaly;
    g.horz = g.vert = 1;
    g.start = platform::time_of_day();
    wait_for_input();
    EXPECT_EQ(ky(), "q");
    EXPECT_EQ(g.buttons, 0);
    EXPECT_EQ(g.horz, 1);
}

} // namespace
