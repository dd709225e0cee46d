// Choosing an item on the simulated PC: the batch file, the keys handed to
// the command interpreter, the screen left behind, and a menu switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_run_support.hpp"

namespace {

using shelltest::Drive;
using shelltest::run_program;
using simtest::enter;
using simtest::wait;

std::string menu_with(const std::string& field) {
    return "Main menu\r\nItem\r\n" + field + "\r\n";
}

// The lines every batch file has around the item's commands.
std::string batch(const std::string& temp, const std::string& commands,
                  const std::string& directory, const std::string& restart) {
    return "@cls\r\n@Echo off\r\nCD " + temp + "\r\n" + commands + "cls\r\ncd " + directory +
           "\r\n\r\n" + restart + "\r\n";
}

class Launch : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.mkdir("WORK");
        drive.mkdir("TMP");
        drive.write("MENU/MENU.DAT", menu_with("cd \\edit^edit.exe"));
    }
    // Skips the title and chooses the first item.
    sim::Config quick(const char* tail = " /SKIP.TITLE") const {
        sim::Config config = drive.config();
        config.command_tail = tail;
        config.env = {{"TEMP", "C:\\TMP"}};
        config.input = {wait(3), enter()};
        return config;
    }
    Drive drive;
};

TEST_F(Launch, NineLineExample) {
    sim::Config config = drive.config();
    config.env = {{"TEMP", "C:\\TMP"}};
    config.input = {wait(12), enter()}; // after the title page
    const sim::Result r = run_program(config);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    EXPECT_EQ(r.errorlevel, 0);
    EXPECT_EQ(drive.read_dos("TMP\\BATCH1.BAT"), "@cls\r\n"
                                                 "@Echo off\r\n"
                                                 "CD C:\\TMP\r\n"
                                                 "CD \\EDIT\r\n"
                                                 "EDIT.EXE\r\n"
                                                 "cls\r\n"
                                                 "cd C:\\MENU\r\n"
                                                 "\r\n"
                                                 "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir\r\n");
    EXPECT_EQ(r.keyboard, "batch1.bat\r");
    EXPECT_EQ(r.cwd.at('C'), "C:\\TMP");
    EXPECT_EQ(drive.read_dos("MENU\\LASTDIR.DAT"), "C:\\WORK\r\n");

    // Text mode, the first ten rows full blocks in black on black.
    EXPECT_FALSE(r.graphics);
    ASSERT_EQ(r.text_rows.size(), 25u);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(r.text_rows[row], std::string(80, '\xDB'));
    for (int row = 10; row < 25; ++row)
        EXPECT_EQ(r.text_rows[row], "");
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = sim::screen_rgb(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size()));
}

TEST_F(Launch, CommandFields) {
    struct {
        const char* field;
        std::string lines;
    } cases[] = {
        {"cd \\games^play", "CD \\GAMES\r\nPLAY\r\n"},
        {"cd \\x^", "CD \\X\r\n\r\n"}, // the load-time blank makes an empty last command
        {"cd \\x^a", "CD \\X\r\nA\r\n"},
        {"^play x", ""}, // "Error in Menu File": no command lines at all
        {"chkdsk c: ", "CHKDSK C:\r\n"},
        {"stra\x94"
         "e 1^\x84\x81",
         "STRA\x99"
         "E 1\r\n\x8E\x9A\r\n"},
        // Past the ten the word table holds, every command still runs.
        {"c 1^c2^c3^c4^c5^c6^c7^c8^c9^c10^c11^c12",
         "C 1\r\nC2\r\nC3\r\nC4\r\nC5\r\nC6\r\nC7\r\nC8\r\nC9\r\nC10\r\nC11\r\nC12\r\n"},
    };
    for (const auto& c : cases) {
        drive.write("MENU/MENU.DAT", menu_with(c.field));
        const sim::Result r = run_program(quick());
        ASSERT_EQ(r.end, sim::Result::launch) << c.field << "\n" << sim::describe(r);
        EXPECT_EQ(
            drive.read_dos("TMP\\BATCH1.BAT"),
            batch("C:\\TMP", c.lines, "C:\\MENU", "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"))
            << c.field;
        EXPECT_EQ(r.keyboard, "batch1.bat\r");
    }
}

TEST_F(Launch, WindowsCarriesOverToTheRestartLine) {
    drive.write("MENU/GAMES.DAT", menu_with("cd \\edit^edit.exe"));
    const sim::Result r = run_program(quick(" games.dat /skip.title /windows"));
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    EXPECT_EQ(drive.read_dos("TMP\\BATCH1.BAT"),
              batch("C:\\TMP", "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU",
                    "KORVANIX GAMES.DAT /SKIP.TITLE /NoWriteDir /WINDOWS"));
}

TEST_F(Launch, EnvironmentIsCaseSensitive) {
    drive.write("MENUS/MENU.DAT", menu_with("run other^prog"));
    struct {
        std::vector<std::pair<std::string, std::string>> env;
        std::string commands;
        std::string directory;
    } cases[] = {
        {{}, "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU"},
        {{{"MenuDir", "C:\\MENUS"}}, "RUN OTHER\r\nPROG\r\n", "C:\\MENU"},
        {{{"MENUDIR", "C:\\MENUS"}}, "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU"},
        {{{"MenuDir", ""}}, "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU"},
        {{{"KORVANIX", "C:\\BACK"}}, "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\BACK"},
        {{{"Korvanix", "C:\\BACK"}}, "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU"},
        {{{"KORVANIX", ""}}, "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU"},
    };
    for (const auto& c : cases) {
        sim::Config config = quick();
        for (const auto& e : c.env)
            config.env.push_back(e);
        const sim::Result r = run_program(config);
        ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
        EXPECT_EQ(
            drive.read_dos("TMP\\BATCH1.BAT"),
            batch("C:\\TMP", c.commands, c.directory, "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"));
    }
}

TEST_F(Launch, TempLowerCaseNameIsNotTemp) {
    sim::Config config = quick();
    config.env = {{"temp", "C:\\TMP"}};
    const sim::Result r = run_program(config);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    EXPECT_FALSE(drive.exists_dos("TMP\\BATCH1.BAT"));
    EXPECT_TRUE(drive.exists_dos("KVXDATA\\BATCH1.BAT"));
}

TEST_F(Launch, WithoutTempUsesKvxdataInTheRoot) {
    for (bool exists : {false, true}) {
        if (exists) drive.mkdir("KVXDATA");
        sim::Config config = quick();
        config.env.clear();
        const sim::Result r = run_program(config);
        ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
        EXPECT_TRUE(std::filesystem::is_directory(drive.find_dos("KVXDATA")));
        EXPECT_EQ(drive.read_dos("KVXDATA\\BATCH1.BAT"),
                  batch("\\kvxdata", "CD \\EDIT\r\nEDIT.EXE\r\n", "C:\\MENU",
                        "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"));
        EXPECT_EQ(r.cwd.at('C'), "C:\\KVXDATA");
        EXPECT_EQ(r.keyboard, "batch1.bat\r");
    }
}

// DOS itself refuses to make "C:\TMP\" or "C:" current; the program takes
// them as their writers meant them.
TEST_F(Launch, DirectoriesAsDosUsersWriteThem) {
    struct Case {
        const char* temp;
        const char* korvanix; // nullptr: unset
        const char* batch_file;
        const char* temp_line; // as written after "CD "
        const char* return_line;
        const char* cwd;
    };
    const Case cases[] = {
        {"C:\\TMP\\", nullptr, "TMP\\BATCH1.BAT", "C:\\TMP", "C:\\MENU", "C:\\TMP"},
        {"\\TMP\\\\", "C:\\WORK\\", "TMP\\BATCH1.BAT", "\\TMP", "C:\\WORK", "C:\\TMP"},
        // A bare drive: its current directory, the program's own by then.
        {"C:", "c:", "MENU\\BATCH1.BAT", "C:\\MENU", "c:\\MENU", "C:\\MENU"},
        // Roots keep their backslash.
        {"C:\\", "\\", "BATCH1.BAT", "C:\\", "\\", "C:\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temp);
        std::error_code ignored;
        std::filesystem::remove(drive.find_dos(c.batch_file), ignored);
        sim::Config config = quick(" /SKIP.TITLE /NoWriteDir");
        config.env = {{"TEMP", c.temp}};
        if (c.korvanix) config.env.push_back({"KORVANIX", c.korvanix});
        const sim::Result r = run_program(config);
        ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
        EXPECT_EQ(drive.read_dos(c.batch_file),
                  batch(c.temp_line, "CD \\EDIT\r\nEDIT.EXE\r\n", c.return_line,
                        "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"));
        EXPECT_EQ(r.cwd.at('C'), c.cwd);
        EXPECT_EQ(r.keyboard, "batch1.bat\r");
    }
}

// MenuDir in the same forms: the menu of C:\MENUS, or of the drive's
// current directory (the program's own by then), launches its item.
TEST_F(Launch, MenuDirAsDosUsersWriteIt) {
    drive.write("MENUS/MENU.DAT", menu_with("run other^prog"));
    struct Case {
        const char* menu_dir;
        const char* commands;
    };
    const Case cases[] = {
        {"C:\\MENUS\\", "RUN OTHER\r\nPROG\r\n"},
        {"\\MENUS\\\\", "RUN OTHER\r\nPROG\r\n"},
        {"C:", "CD \\EDIT\r\nEDIT.EXE\r\n"},
        {"c:", "CD \\EDIT\r\nEDIT.EXE\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu_dir);
        sim::Config config = quick(" /SKIP.TITLE /NoWriteDir");
        config.env.push_back({"MenuDir", c.menu_dir});
        const sim::Result r = run_program(config);
        ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
        EXPECT_EQ(
            drive.read_dos("TMP\\BATCH1.BAT"),
            batch("C:\\TMP", c.commands, "C:\\MENU", "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"));
    }
}

TEST_F(Launch, ProgramInTheRoot) {
    drive.write("MENU.DAT", menu_with("go "));
    sim::Config config = quick();
    config.program = "C:\\KORVANIX.COM";
    const sim::Result r = run_program(config);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    EXPECT_EQ(drive.read_dos("TMP\\BATCH1.BAT"),
              batch("C:\\TMP", "GO\r\n", "C:", "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"));
    EXPECT_EQ(drive.read_dos("WORK\\LASTDIR.DAT"), "C:\\WORK\r\n");
}

TEST_F(Launch, MenuSwitchThenLaunch) {
    drive.write("MENU/MENU.DAT", "Main\r\nMore\r\nKorvanix second.dat\r\n");
    drive.write("MENU/SECOND.DAT", "Second\r\nX\r\ncd \\x^a\r\n");
    sim::Config config = quick();
    config.input = {wait(3), enter(), wait(3), enter()};
    const sim::Result r = run_program(config);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    // The switch item's name keeps its load-time blank: two blanks follow.
    EXPECT_EQ(drive.read_dos("TMP\\BATCH1.BAT"),
              batch("C:\\TMP", "CD \\X\r\nA\r\n", "C:\\MENU",
                    "KORVANIX second.dat  /SKIP.TITLE /NoWriteDir"));
}

TEST_F(Launch, MenuSwitchToAMissingFileFails) {
    drive.write("MENU/MENU.DAT", "Main\r\nMore\r\nkorvanix nothere.dat\r\n");
    sim::Config config = quick();
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.errorlevel, 53);
}

// The largest menu: 75 items whose command fields have 200 characters,
// three commands each. Two clicks on the last cell choose item 75.
TEST_F(Launch, FullMenuOfLongFieldsLaunchesItsLastItem) {
    auto field = [](int k) {
        std::string tail = "^echo " + std::to_string(k) + "> \\work\\big.txt";
        std::string pad(200 - tail.size() - 9, static_cast<char>('a' + k % 26));
        return "rem " + pad.substr(0, pad.size() / 2) + "^rem " + pad.substr(pad.size() / 2) + tail;
    };
    std::string menu = "Big menu\r\n";
    for (int k = 1; k <= 75; ++k) {
        ASSERT_EQ(field(k).size(), 200u);
        menu += "Item " + std::to_string(k) + "\r\n" + field(k) + "\r\n";
    }
    drive.write("MENU/MENU.DAT", menu);
    sim::Config config = quick();
    config.input = {wait(3), simtest::click(500, 456), wait(1), simtest::click(500, 456)};
    const sim::Result r = run_program(config);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    std::string commands;
    const std::string f = field(75);
    for (size_t begin = 0, end; begin <= f.size(); begin = end + 1) {
        end = std::min(f.find('^', begin), f.size());
        for (size_t i = begin; i < end; ++i)
            commands += static_cast<char>(toupper(static_cast<unsigned char>(f[i])));
        commands += "\r\n";
    }
    EXPECT_EQ(drive.read_dos("TMP\\BATCH1.BAT"),
              batch("C:\\TMP", commands, "C:\\MENU", "KORVANIX Menu.dat /SKIP.TITLE /NoWriteDir"));
}

struct LaunchError {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    bool kvxdata_file; // "\kvxdata" exists as a file
    long free_bytes;   // space left on C:, -1 unlimited
    uint32_t cluster;  // bytes per cluster on C:, 0 for the default
    int number;
};

class LaunchErrors : public Launch, public ::testing::WithParamInterface<LaunchError> {};

TEST_P(LaunchErrors, EndWithTheirNumberAndNoKeys) {
    const LaunchError& c = GetParam();
    if (c.kvxdata_file) drive.write("KVXDATA", "not a directory");
    sim::Config config = quick(" /SKIP.TITLE /NoWriteDir");
    config.env = c.env;
    if (c.free_bytes >= 0) config.free_bytes = {{'C', static_cast<uint64_t>(c.free_bytes)}};
    if (c.cluster) config.cluster_bytes = {{'C', c.cluster}};
    const sim::Result r = run_program(config);
    EXPECT_EQ(r.end, sim::Result::error) << sim::describe(r);
    EXPECT_EQ(r.errorlevel, c.number);
    EXPECT_EQ(r.keyboard, "");
    // A batch file that was never handed over is not left behind.
    EXPECT_FALSE(drive.exists_dos("TMP\\BATCH1.BAT"));
    EXPECT_FALSE(drive.exists_dos("BATCH1.BAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchErrors,
    ::testing::Values(LaunchError{"TempMissing", {{"TEMP", "C:\\NOSUCH"}}, false, -1, 0, 76},
                      LaunchError{"KvxdataIsAFile", {}, true, -1, 0, 76},
                      LaunchError{"DiskFull", {{"TEMP", "C:\\TMP"}}, false, 0, 0, 61},
                      // Room for the first 64 bytes: the file was partly written.
                      LaunchError{"DiskFullMidway", {{"TEMP", "C:\\TMP"}}, false, 64, 64, 61}),
    [](const ::testing::TestParamInfo<LaunchError>& info) { return std::string(info.param.name); });

} // namespace
