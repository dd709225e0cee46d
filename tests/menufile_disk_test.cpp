// getmenus on the simulated PC: the file is found, read in blocks, and
// every failure stops the program with its error number.
#include <gtest/gtest.h>

#include <string>

#include "menu_sim_support.hpp"
#include "menufile/menu_file.hpp"
#include "shell/errors.hpp"
#include "shell/program_state.hpp"

namespace {

using kvx::g;
using menutest::command_at;
using menutest::Drive;

class MenuFromDisk : public testing::Test {
  protected:
    void SetUp() override { g = kvx::ProgramState{}; }

    sim::Result load(const char* directory, const char* menu) {
        sim::reset(drive.config());
        uint16_t paragraphs = 0;
        EXPECT_EQ(
            platform::allocate_up_to(kvx::command_pool_size / 16, g.command_segment, paragraphs),
            0);
        g.command_pool_bytes = static_cast<uint16_t>(paragraphs * 16);
        g.menudirectory.assign(directory);
        g.menu.assign(menu);
        return sim::run([] { kvx::getmenus(); });
    }

    Drive drive;
};

TEST_F(MenuFromDisk, ReadsTheExampleFromTheMenuDirectory) {
    drive.write("MENUS/MENU.DAT", "Main menu\r\nEditor\r\ncd \\edit^edit.exe\r\nMore "
                                  "programs\r\nkorvanix second.dat\r\nDisk check\r\nchkdsk c:\r\n");
    // A menu-switch item leaves a blank behind the name.
    sim::Result r = load("C:\\MENUS", "Menu.dat ");
    ASSERT_EQ(r.end, sim::Result::quit) << r.error_message;
    EXPECT_STREQ(g.title.c_str(), "Main menu");
    EXPECT_EQ(g.totalgames, 3);
    EXPECT_EQ(g.totalx, 3);
    EXPECT_EQ(g.totaly, 1);
    EXPECT_EQ(command_at(2, 1), "korvanix second.dat ");
}

TEST_F(MenuFromDisk, ProgramInTheRoot) {
    drive.write("GAMES.DAT", "Games\r\nChess\r\nchess \r\n");
    sim::Result r = load("C:", "games.dat");
    ASSERT_EQ(r.end, sim::Result::quit) << r.error_message;
    EXPECT_EQ(g.totalgames, 1);
    EXPECT_EQ(command_at(1, 1), "chess  ");
}

// Fields and lines that cross the 512-byte blocks arrive whole.
TEST_F(MenuFromDisk, LargeFileAcrossBlocks) {
    std::string data = "Big\r\n";
    std::string expect[76];
    for (int k = 1; k <= 75; ++k) {
        std::string cmd =
            "cd \\dir" + std::to_string(k) + "^" + std::string(20 + k % 37, 'a' + k % 26);
        if (k % 5 == 0) {
            data += "Quoted " + std::to_string(k) + "\r\n\"" + cmd + ",x\r\ny\"\r\n";
            expect[k] = cmd + ",x\r\ny ";
        } else {
            data += "Item " + std::to_string(k) + "\r\n" + cmd + "\r\n";
            expect[k] = cmd + " ";
        }
    }
    data += "Not read\r\n";
    ASSERT_GT(data.size(), 4 * 512u);
    drive.write("BIG.DAT", data);
    sim::Result r = load("C:", "BIG.DAT");
    ASSERT_EQ(r.end, sim::Result::quit) << r.error_message;
    EXPECT_EQ(g.totalgames, 75);
    EXPECT_EQ(g.totalx, 3);
    EXPECT_EQ(g.totaly, 25);
    for (int k = 1; k <= 75; ++k) {
        int column = (k - 1) % 3 + 1, row = (k - 1) / 3 + 1;
        EXPECT_EQ(command_at(column, row), expect[k]) << "item " << k;
    }
}

struct Failure {
    const char* label;
    const char* directory;
    const char* menu;
    const char* content; // null: no file
    int error;
    const char* message = nullptr; // the report's text, when it names a line
};

class MenuFileFailure : public MenuFromDisk, public testing::WithParamInterface<Failure> {};

TEST_P(MenuFileFailure, StopsWithTheErrorNumber) {
    const Failure& f = GetParam();
    if (f.content) drive.write("MENUS/MENU.DAT", f.content);
    sim::Result r = load(f.directory, f.menu);
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.error_number, f.error) << r.error_message;
    EXPECT_EQ(r.errorlevel, f.error);
    if (f.message) {
        EXPECT_EQ(r.error_message, f.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuFileFailure,
    testing::Values(Failure{"missing_file", "C:\\MENUS", "OTHER.DAT", "x", 53},
                    Failure{"missing_directory", "C:\\NOWHERE", "MENU.DAT", nullptr, 76},
                    Failure{"empty_file", "C:\\MENUS", "MENU.DAT", "", 62,
                            "Input past end of the menu file at line 1: C:\\MENUS\\MENU.DAT"},
                    Failure{"title_only", "C:\\MENUS", "MENU.DAT", "Title\r\n", 62,
                            "Input past end of the menu file at line 2: C:\\MENUS\\MENU.DAT"},
                    Failure{"ends_after_name", "C:\\MENUS", "MENU.DAT", "T\r\nA\r\na\r\nB\r\n", 62,
                            "Input past end of the menu file at line 5 (the record that starts "
                            "at line 4): C:\\MENUS\\MENU.DAT"},
                    // LF alone ends a line for the count, as in an editor, not
                    // for the reader: the title takes the whole file.
                    Failure{"lf_line_ends", "C:\\MENUS", "MENU.DAT", "T\nA\na b\n", 62,
                            "Input past end of the menu file at line 4; the cause: its lines "
                            "end with LF alone, not CR LF (KVXCHECK /FIX writes a copy with CR "
                            "LF): C:\\MENUS\\MENU.DAT"},
                    Failure{"ctrl_z_first", "C:\\MENUS", "MENU.DAT", "\x1aT\r\n\r\n", 62}),
    [](const testing::TestParamInfo<Failure>& info) { return std::string(info.param.label); });

TEST_F(MenuFromDisk, FieldsTooLargeForTheLargestPool) {
    std::string data = "T\r\n";
    for (int k = 0; k < 75; ++k)
        data += "N\r\n\"" + std::string(900, 'q') + "\"\r\n";
    drive.write("MENU.DAT", data);
    sim::Result r = load("C:", "MENU.DAT");
    EXPECT_EQ(r.end, sim::Result::error);
    EXPECT_EQ(r.error_number, kvx::error_out_of_memory) << r.error_message;
    // 65,520 bytes hold 72 fields of 901 bytes; the 73rd starts at line 146.
    EXPECT_EQ(r.error_message, "The command fields do not fit in memory from the record that "
                               "starts at line 146, the menu needs 67575 bytes: C:\\MENU.DAT");
}

} // namespace
