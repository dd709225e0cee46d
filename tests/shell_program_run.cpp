// The whole program on the simulated PC: start-up, usage text, quitting and
// the errors that end a run. Started in C:\WORK, the program in C:\MENU.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.hpp"
#include "shell/program_state.hpp"
#include "shell_run_support.hpp"

namespace {

using shelltest::Drive;
using shelltest::run_program;
using simtest::enter;
using simtest::esc;
using simtest::key;
using simtest::wait;

const char one_item_menu[] = "Main menu\r\nEditor\r\ncd \\edit^edit.exe\r\n";

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.mkdir("WORK");
        drive.mkdir("TMP");
        drive.write("MENU/MENU.DAT", one_item_menu);
    }
    Drive drive;
};

const std::vector<std::string> usage_lines = {
    "Syntax KORVANIX MenuFileName /SKIP.TITLE /N1",
    "MenuFileName is the name of the menu command file",
    "/SKIP.TITLE option skips the title page",
    "/N1 is the speed of the title page change the 1 to change the speed",
};

TEST_F(ProgramRun, UsageTextForHelpRequests) {
    for (const char* tail : {" ?", " /?", " ? games.dat /n3", " /skip.title /?"}) {
        sim::Config config = drive.config();
        config.command_tail = tail;
        const sim::Result r = run_program(config);
        EXPECT_EQ(r.end, sim::Result::usage) << tail;
        EXPECT_EQ(r.errorlevel, 0) << tail;
        ASSERT_GE(r.text_rows.size(), 5u);
        for (size_t i = 0; i < usage_lines.size(); ++i)
            EXPECT_EQ(r.text_rows[i], usage_lines[i]);
        EXPECT_EQ(r.text_rows[4], "");
        EXPECT_FALSE(r.graphics);
        // Start-up had already made the program's directory current and
        // recorded the start directory there.
        EXPECT_EQ(r.cwd.at('C'), "C:\\MENU") << tail;
        EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\WORK\r\n");
        EXPECT_EQ(r.keyboard, "");
    }
}

TEST_F(ProgramRun, VersionPrintsTheReleaseNumber) {
    for (const char* tail : {" /VERSION", " /version /skip.title"}) {
        sim::Config config = drive.config();
        config.command_tail = tail;
        const sim::Result r = run_program(config);
        EXPECT_EQ(r.end, sim::Result::usage) << tail;
        EXPECT_EQ(r.errorlevel, 0) << tail;
        ASSERT_GE(r.text_rows.size(), 2u);
        EXPECT_EQ(r.text_rows[0], "Korvanix " KVX_VERSION) << tail;
        EXPECT_EQ(r.text_rows[1], "");
    }
}

// A report wider than the screen is broken at blanks within 79 columns,
// each later line indented; the path stays whole.
TEST_F(ProgramRun, LongErrorReportWrapsAtBlanks) {
    drive.write("MENU/LFMENU.DAT", "Title\nItem\ncd x\n");
    sim::Config config = drive.config();
    config.command_tail = " lfmenu.dat";
    const sim::Result r = run_program(config);
    ASSERT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.error_number, 62);
    std::vector<std::string> lines;
    for (const std::string& row : r.text_rows) {
        EXPECT_LE(row.size(), 79u) << row;
        if (row.rfind("Korvanix error", 0) == 0)
            lines.push_back(row);
        else if (!lines.empty() && row.rfind("  ", 0) == 0)
            lines.back() += " " + row.substr(2);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Korvanix error 62: " + r.error_message);
    EXPECT_NE(lines[0].find("its lines end with LF alone"), std::string::npos) << lines[0];
    EXPECT_NE(std::find(r.text_rows.begin(), r.text_rows.end(), "  C:\\MENU\\LFMENU.DAT"),
              r.text_rows.end());
}

// The FreeDOS arrangement the manual gives for a BIN on a drive nobody
// writes: the menus and the program's own files in a data directory on
// the start drive, found through MenuDir and the start directory.
TEST_F(ProgramRun, ProgramOnAnotherDriveWritesInTheStartDirectory) {
    simtest::TempDir bin_drive;
    bin_drive.mkdir("FDOS/BIN");
    drive.write("KORVANIX/MENU.DAT", one_item_menu);
    sim::Config config = drive.config();
    config.drives['D'] = bin_drive.root().string();
    config.program = "D:\\FDOS\\BIN\\KORVANIX.COM";
    config.directory = "\\KORVANIX";
    config.env = {{"MenuDir", "C:\\KORVANIX"}, {"KORVANIX", "C:\\KORVANIX"}};
    config.command_tail = " /SKIP.TITLE";
    config.input = {wait(3), esc()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit) << sim::describe(r);
    EXPECT_EQ(drive.read_dos("KORVANIX\\LASTDIR.DAT"), "C:\\KORVANIX\r\n");
    EXPECT_EQ(r.cwd.at('C'), "C:\\KORVANIX");
    EXPECT_TRUE(std::filesystem::is_empty(bin_drive.at("FDOS/BIN"))) << "nothing written to D:";
}

TEST_F(ProgramRun, NoWriteDirIsExactCase) {
    sim::Config config = drive.config();
    config.command_tail = " ? /NoWriteDir";
    EXPECT_EQ(run_program(config).end, sim::Result::usage);
    EXPECT_FALSE(drive.exists_dos("MENU\\LASTDIR.DAT"));

    config.command_tail = " ? /nowritedir";
    EXPECT_EQ(run_program(config).end, sim::Result::usage);
    EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\WORK\r\n");
}

TEST_F(ProgramRun, LastDirOverwrittenByAFreshStart) {
    drive.write("MENU/LASTDIR.DAT", "C:\\SOMEWHERE\\ELSE\\THAT\\IS\\LONGER\r\n");
    sim::Config config = drive.config();
    config.command_tail = " ?";
    run_program(config);
    EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\WORK\r\n");
}

TEST_F(ProgramRun, ProgramInTheRootKeepsTheCurrentDirectory) {
    drive.write("MENU.DAT", one_item_menu);
    sim::Config config = drive.config();
    config.program = "C:\\KORVANIX.COM";
    config.command_tail = " ?";
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::usage);
    EXPECT_EQ(r.cwd.at('C'), "C:\\WORK");
    EXPECT_EQ(drive.read_dos("WORK\\LASTDIR.DAT"), "C:\\WORK\r\n");
}

TEST_F(ProgramRun, QuitReturnsToTheStartDirectory) {
    sim::Config config = drive.config();
    config.command_tail = " /SKIP.TITLE";
    config.input = {wait(3), esc()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.errorlevel, 0);
    EXPECT_EQ(r.cwd.at('C'), "C:\\WORK");
    EXPECT_EQ(r.keyboard, "");
    EXPECT_FALSE(r.graphics);
    for (const std::string& row : r.text_rows)
        EXPECT_EQ(row, ""); // cleared after the credits
    // Esc at 3 s, then 0.5 s of blank screen and 20 s of credits.
    EXPECT_GE(sim::virtual_seconds(), 3 + 20.4);
    EXPECT_LE(sim::virtual_seconds(), 3 + 21.5);
}

TEST_F(ProgramRun, QuitAfterARelaunchUsesTheRecordedDirectory) {
    // The restart line of a launch: started in the return directory,
    // LastDir.dat left as the first start wrote it.
    drive.write("MENU/LASTDIR.DAT", "C:\\WORK\r\n");
    sim::Config config = drive.config();
    config.directory = "\\MENU";
    config.command_tail = " Menu.dat /SKIP.TITLE /NoWriteDir";
    config.input = {wait(3), esc()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.cwd.at('C'), "C:\\WORK");
    EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\WORK\r\n");
}

TEST_F(ProgramRun, LastDirIsReadAsADelimitedField) {
    drive.mkdir("WORK/SUB");
    const char* contents[] = {"C:\\WORK\\SUB\r\n",          "   C:\\WORK\\SUB\r\nC:\\WORK\r\n",
                              "C:\\WORK\\SUB,C:\\WORK\r\n", "\"C:\\WORK\\SUB\"\r\n",
                              "C:\\WO\tRK\\SUB\r\n",        "C:\\WORK\\SUB",
                              "C:\\WORK\\SUB\x1a\\X\r\n"};
    for (const char* text : contents) {
        drive.write("MENU/LASTDIR.DAT", text);
        sim::Config config = drive.config();
        config.command_tail = " /SKIP.TITLE /NoWriteDir";
        config.input = {wait(3), esc()};
        const sim::Result r = run_program(config);
        EXPECT_EQ(r.end, sim::Result::quit) << text << sim::describe(r);
        EXPECT_EQ(r.cwd.at('C'), "C:\\WORK\\SUB") << text;
    }
}

TEST_F(ProgramRun, QuitWithWindowsTypesExitOnABlackScreen) {
    sim::Config config = drive.config();
    config.command_tail = " /SKIP.TITLE /WINDOWS";
    config.input = {wait(3), esc()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.keyboard, "EXIT\r");
    EXPECT_EQ(r.cwd.at('C'), "C:\\WORK");
    ASSERT_EQ(r.text_rows.size(), 25u);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(r.text_rows[row], std::string(80, '\xDB'));
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = sim::screen_rgb(w, h);
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size()));
}

TEST_F(ProgramRun, KeyThatEndsTheCreditsStaysInFrontOfExit) {
    sim::Config config = drive.config();
    config.command_tail = " /SKIP.TITLE /WINDOWS";
    config.input = {wait(3), esc(), wait(5), key('x', 0x2D)};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.keyboard, "xEXIT\r");
    EXPECT_LT(sim::virtual_seconds(), 3 + 5 + 1.5);
}

TEST_F(ProgramRun, KeyDuringTheHalfSecondDoesNotShortenTheCredits) {
    sim::Config config = drive.config();
    config.command_tail = " /SKIP.TITLE";
    config.input = {wait(3), esc(), wait(0.25), key('y', 0x15)};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_EQ(r.keyboard, "y");
    EXPECT_GE(sim::virtual_seconds(), 3 + 20.4);
}

TEST_F(ProgramRun, KeyDuringTheTitleIsDiscarded) {
    // Enter ends the five-second title wait but must not choose the item.
    sim::Config config = drive.config();
    config.env = {{"TEMP", "C:\\TMP"}};
    config.input = {wait(2), enter(), wait(10), esc()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_FALSE(drive.exists_dos("TMP\\BATCH1.BAT"));
}

TEST_F(ProgramRun, HeadingItemDoesNothing) {
    // A command field without a blank of its own is a heading.
    drive.write("MENU/MENU.DAT", "Main menu\r\nGames\r\nheading\r\n");
    sim::Config config = drive.config();
    config.command_tail = " /SKIP.TITLE";
    config.env = {{"TEMP", "C:\\TMP"}};
    config.input = {wait(3), enter(), wait(1), esc()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::quit);
    EXPECT_FALSE(drive.exists_dos("TMP\\BATCH1.BAT"));
}

// DOS refuses to overwrite a read-only file; the simulated PC takes the
// attribute from the host's write bit, so this holds when run as root too.
TEST_F(ProgramRun, ReadOnlyLastDirStopsWithAccessError) {
    drive.write("MENU/LASTDIR.DAT", "C:\\OLD\r\n");
    std::filesystem::permissions(drive.find_dos("MENU\\LASTDIR.DAT"),
                                 std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    const sim::Result r = run_program(drive.config());
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.errorlevel, 75);
    EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\OLD\r\n");
}

// A host menu file with a long name is invisible to DOS: the run names it
// among the files DOS cannot see, with the folder it was looked for in.
TEST_F(ProgramRun, HostFilesDosCannotNameAreReported) {
    drive.write("MENU/LongNameMenu.dat", one_item_menu);
    drive.write("MENU/.hidden", "");
    sim::Config config = drive.config();
    config.command_tail = " LongNameMenu.dat";
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.errorlevel, 53);
    ASSERT_EQ(r.unseen_files.size(), 1u);
    EXPECT_EQ(r.unseen_files[0].dos_folder, "C:\\MENU");
    EXPECT_EQ(std::filesystem::path(r.unseen_files[0].host_path),
              std::filesystem::canonical(drive.root()) / "MENU" / "LongNameMenu.dat");
}

// LastDir.dat on a full disk: a new one that cannot be written is not left
// behind; an existing one is rewritten in its own cluster.
TEST_F(ProgramRun, LastDirOnAFullDisk) {
    sim::Config config = drive.config();
    config.command_tail = " ?";
    config.free_bytes = {{'C', 0}};
    sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.errorlevel, 61);
    EXPECT_FALSE(drive.exists_dos("MENU\\LASTDIR.DAT"));

    drive.write("MENU/LASTDIR.DAT", "C:\\OLD\\PLACE\r\n");
    r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::usage) << sim::describe(r);
    EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\WORK\r\n");
}

// The command pool takes what DOS has left, up to its largest size: with
// little memory a small menu still runs and a large one is refused with
// the size it needs.
TEST_F(ProgramRun, CommandFieldsAndDosMemory) {
    std::string big = "Big\r\n";
    for (int k = 1; k <= 75; ++k)
        big += "Item " + std::to_string(k) + "\r\n" + std::string(199, 'a') + " \r\n";
    drive.write("MENU/BIG.DAT", big);
    struct Case {
        const char* tail;
        uint16_t paragraphs_left; // DOS memory left after DISPLAY
        sim::Result::End end;
    };
    const Case cases[] = {
        {" /SKIP.TITLE", 4096, sim::Result::quit},
        {" /SKIP.TITLE", 16, sim::Result::quit},
        {" BIG.DAT /SKIP.TITLE", 4096, sim::Result::quit},
        {" BIG.DAT /SKIP.TITLE", 900, sim::Result::error}, // 14,400 bytes
    };
    static uint16_t keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " with " + std::to_string(c.paragraphs_left));
        sim::Config config = drive.config();
        config.command_tail = c.tail;
        config.input = {wait(3), esc()};
        sim::reset(config);
        // Another program holds the rest of memory.
        keep = c.paragraphs_left;
        const sim::Result r = sim::run([] {
            uint16_t seg = 0, all = 0;
            EXPECT_EQ(platform::allocate_up_to(0xFFFF, seg, all), 0);
            EXPECT_EQ(platform::free_paragraphs(seg), 0);
            EXPECT_EQ(
                platform::allocate_paragraphs(uint16_t(all - kvx::display_paragraphs - keep), seg),
                0);
            kvx::korvanix_main();
        });
        EXPECT_EQ(r.end, c.end) << sim::describe(r);
        if (c.end == sim::Result::error) {
            EXPECT_EQ(r.errorlevel, 7);
            EXPECT_NE(r.error_message.find("needs 15075 bytes"), std::string::npos)
                << r.error_message;
        }
    }
}

// A device or a directory named as the menu, on the command line or by a
// switch item, stops the program with error 75 and a message that says
// so, instead of reading a device (CON would wait for the keyboard).
TEST_F(ProgramRun, DevicesAndDirectoriesAreRefusedAsMenus) {
    drive.mkdir("MENU/GAMES");
    drive.write("MENU/SWITCH.DAT", "Switch\r\nConsole\r\nkorvanix con\r\n");
    struct Refusal {
        const char* tail;
        std::vector<sim::Event> input;
        const char* message;
    };
    const Refusal refusals[] = {
        {" con", {}, "The menu file names a device, not a file: C:\\MENU\\CON"},
        {" NUL.DAT /SKIP.TITLE", {}, "names a device"},
        {" clock$", {}, "names a device"},
        {" lpt1.txt", {}, "names a device"},
        {" Com9", {}, "names a device"},
        {" games /SKIP.TITLE", {}, "The menu file is a directory, not a file: C:\\MENU\\GAMES"},
        {" switch.dat /SKIP.TITLE",
         {wait(3), enter()},
         "names a device, not a file: C:\\MENU\\con"},
    };
    for (const Refusal& refusal : refusals) {
        sim::Config config = drive.config();
        config.command_tail = refusal.tail;
        config.input = refusal.input;
        const sim::Result r = run_program(config);
        EXPECT_EQ(r.end, sim::Result::error) << refusal.tail;
        EXPECT_EQ(r.errorlevel, 75) << refusal.tail;
        EXPECT_NE(r.error_message.find(refusal.message), std::string::npos)
            << refusal.tail << ": " << r.error_message;
    }
}

// DOS cuts a longer name to 8.3: games.data opens GAMES.DAT, which the
// restart line names again the same way.
TEST_F(ProgramRun, LongerNamesAreCutToEightThree) {
    drive.write("MENU/GAMES.DAT", one_item_menu);
    sim::Config config = drive.config();
    config.command_tail = " games.data /SKIP.TITLE";
    config.env = {{"TEMP", "C:\\TMP"}};
    config.input = {wait(3), enter()};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    EXPECT_NE(drive.read_dos("TMP\\BATCH1.BAT").find("KORVANIX GAMES.DATA /SKIP.TITLE"),
              std::string::npos);
}

struct ErrorCase {
    const char* name;
    const char* tail;
    const char* lastdir; // nullptr: no LastDir.dat before the run
    bool menu;           // Menu.dat present
    long free_bytes;     // space left on C:, -1 unlimited
    std::vector<sim::Event> input;
    int number;
    const char* keyboard;
};

class ErrorEnds : public ProgramRun, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorEnds, WithItsNumber) {
    const ErrorCase& c = GetParam();
    if (!c.menu) std::filesystem::remove(drive.find_dos("MENU\\MENU.DAT"));
    if (c.lastdir) drive.write("MENU/LASTDIR.DAT", c.lastdir);
    sim::Config config = drive.config();
    config.command_tail = c.tail;
    config.input = c.input;
    if (c.free_bytes >= 0) config.free_bytes = {{'C', static_cast<uint64_t>(c.free_bytes)}};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.errorlevel, c.number);
    EXPECT_EQ(r.error_number, c.number);
    EXPECT_EQ(r.keyboard, c.keyboard);
    EXPECT_FALSE(r.graphics);
    // The report is readable at the prompt.
    bool reported = false;
    for (const std::string& row : r.text_rows)
        reported = reported || row.find("Korvanix error " + std::to_string(c.number) + ":") !=
                                   std::string::npos;
    EXPECT_TRUE(reported);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorEnds,
    ::testing::Values(
        ErrorCase{"MenuFileMissing", " /SKIP.TITLE", nullptr, false, -1, {}, 53, ""},
        ErrorCase{"NamedMenuFileMissing", " other.dat", nullptr, true, -1, {}, 53, ""},
        ErrorCase{"LastDirMissingAtQuit",
                  " /SKIP.TITLE /NoWriteDir",
                  nullptr,
                  true,
                  -1,
                  {wait(3), esc()},
                  53,
                  ""},
        ErrorCase{"LastDirMissingAtQuitWithWindows",
                  " /SKIP.TITLE /NoWriteDir /WINDOWS",
                  nullptr,
                  true,
                  -1,
                  {wait(3), esc()},
                  53,
                  "EXIT\r"},
        ErrorCase{"LastDirNamesAMissingDirectory",
                  " /SKIP.TITLE /NoWriteDir",
                  "C:\\GONE\r\n",
                  true,
                  -1,
                  {wait(3), esc()},
                  76,
                  ""},
        ErrorCase{
            "LastDirEmpty", " /SKIP.TITLE /NoWriteDir", "", true, -1, {wait(3), esc()}, 62, ""},
        ErrorCase{"DiskFullForLastDir", "", nullptr, true, 0, {}, 61, ""}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

} // namespace
