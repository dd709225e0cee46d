// The whole program on simulated PCs that are less kind than an emulator:
// a mouse driver that keeps its text-mode range, a display whose retrace bit
// never toggles, and a drive that stops answering (a critical error that
// the program's handler fails).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_run_support.hpp"

namespace {

using shelltest::Drive;
using shelltest::run_program;
using simtest::click;
using simtest::esc;
using simtest::key;
using simtest::wait;

class MachineFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.mkdir("WORK");
        drive.mkdir("TMP");
        // 30 items: item k launches "GO Xk".
        std::string menu = "Main menu\r\n";
        for (int k = 1; k <= 30; ++k)
            menu += "Item " + std::to_string(k) + "\r\ngo x" + std::to_string(k) + "\r\n";
        drive.write("MENU/MENU.DAT", menu);
    }
    sim::Config config(std::vector<sim::Event> input, double max_seconds = 200) const {
        sim::Config c = drive.config();
        c.command_tail = " /SKIP.TITLE /NoWriteDir";
        c.env = {{"TEMP", "C:\\TMP"}};
        c.input = std::move(input);
        c.max_seconds = max_seconds;
        return c;
    }
    Drive drive;
};

// Row 10 of the grid lies at y 208..223, below the 200 lines of the text
// mode in which the driver was reset; its first item is item 28.
TEST_F(MachineFaults, MouseReachesTheLowerRowsWhenTheDriverIgnoresModeSets) {
    sim::Config c = config({wait(3), click(100, 215), wait(1), click(100, 215)});
    c.mouse_follows_mode = false;
    const sim::Result r = run_program(c);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    EXPECT_NE(drive.read_dos("TMP\\BATCH1.BAT").find("\r\nGO X28\r\n"), std::string::npos)
        << drive.read_dos("TMP\\BATCH1.BAT");
}

// Without a retrace the saver still animates, ends on a key and gives the
// menu back; before, it polled for ever.
TEST_F(MachineFaults, SaverRunsOnADisplayWithoutRetrace) {
    sim::Config c = config({wait(130), key('x', 0x2D), wait(2), esc(), wait(2), key(' ', 0x39)});
    c.command_tail = " /SKIP.TITLE";
    c.vga_retrace = false;
    const sim::Result r = run_program(c);
    EXPECT_EQ(r.end, sim::Result::quit) << sim::describe(r);
    EXPECT_LT(sim::virtual_seconds(), 140);
}

// The drive stops answering: from the start (the program's directory cannot
// be made current), or while the saver reserves Screen.Pic over the menu.
// Either way the failed call ends the program with its report, readable in
// text mode with the mode's own palette, and nothing for the interpreter.
TEST_F(MachineFaults, CriticalErrorEndsWithTheReportInTextMode) {
    struct Case {
        const char* tail;
        double not_ready_from;
        const char* report;
    };
    const Case cases[] = {
        {" /SKIP.TITLE", 0, "Korvanix error 83: Cannot change directory: C:\\MENU"},
        {" /SKIP.TITLE /NoWriteDir", 60, "Korvanix error 83: Cannot open: Screen.Pic"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.report);
        sim::Config c = config({wait(150)});
        c.command_tail = k.tail;
        c.drive_not_ready_from = {{'C', k.not_ready_from}};
        const sim::Result r = run_program(c);
        ASSERT_EQ(r.end, sim::Result::error) << sim::describe(r);
        EXPECT_EQ(r.errorlevel, 83);
        EXPECT_FALSE(r.graphics);
        EXPECT_EQ(r.keyboard, "");
        bool reported = false;
        for (const std::string& row : r.text_rows)
            reported = reported || row == k.report;
        EXPECT_TRUE(reported) << sim::describe(r);
        const uint8_t text_palette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                          0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sim::palette_registers()), 17),
                  std::string(reinterpret_cast<const char*>(text_palette), 17));
    }
}

// A menu whose reading fails half-way (a bad sector in its second block)
// is a read error, not the end of the file: the read-error report, not
// error 62, and nothing written for the command interpreter. The menu in
// the root of another drive is found there too.
TEST_F(MachineFaults, MenuReadErrorStopsWithTheReadReport) {
    std::string menu = "Main menu\r\n";
    for (int k = 1; k <= 40; ++k)
        menu += "Item " + std::to_string(k) + "\r\ngo x" + std::to_string(k) + "\r\n";
    ASSERT_GT(menu.size(), 512u);
    drive.write("MENUS/MENU.DAT", menu);
    for (int bad : {0, 2}) {
        SCOPED_TRACE(bad);
        sim::Config c = config({wait(3), simtest::enter()});
        c.drives['D'] = (drive.root() / "MENUS").string();
        c.env.push_back({"MenuDir", "D:\\"});
        c.bad_sector_read = bad;
        const sim::Result r = run_program(c);
        if (bad == 0) {
            ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
            continue;
        }
        ASSERT_EQ(r.end, sim::Result::error) << sim::describe(r);
        EXPECT_EQ(r.errorlevel, 83);
        EXPECT_EQ(r.error_message, "Cannot read the menu file: D:\\Menu.dat");
        EXPECT_FALSE(r.graphics);
        EXPECT_EQ(r.keyboard, "");
    }
}

} // namespace
