// Command-line parsing into the run's settings.
#include <gtest/gtest.h>

#include <string>

#include "shell/command_line.hpp"
#include "shell/program_state.hpp"

namespace {

using kvx::g;

struct LineCase {
    const char* tail;
    bool help;
    const char* menu; // unused when help
    bool skip_title;
    int16_t screen_speed;
    bool windows;
};

class CommandLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTable, Settings) {
    const LineCase& c = GetParam();
    g = kvx::ProgramState{};
    const std::string tail = c.tail;
    const bool help = kvx::parse_command_line(tail.data(), static_cast<unsigned>(tail.size()));
    EXPECT_EQ(help, c.help);
    if (c.help) return;
    EXPECT_EQ(std::string(g.menu.c_str()), c.menu);
    EXPECT_EQ(g.skip_title != 0, c.skip_title);
    EXPECT_EQ(g.screen_speed, c.screen_speed);
    EXPECT_EQ(g.windows > 0, c.windows);
    EXPECT_GE(g.num_commands, 0);
    EXPECT_LE(g.num_commands, kvx::max_words);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CommandLineTable,
    ::testing::Values(
        LineCase{"", false, "Menu.dat", false, 0, false},
        LineCase{"games.dat /skip.title /n3", false, "GAMES.DAT", true, 3, false},
        LineCase{"/n3 /skip.title games.dat", false, "GAMES.DAT", true, 3, false},
        LineCase{"  games.dat  ", false, "GAMES.DAT", false, 0, false},
        LineCase{"/N", false, "Menu.dat", false, 0, false},
        LineCase{"/N2.5", false, "Menu.dat", false, 2, false},
        LineCase{"/N3.5", false, "Menu.dat", false, 4, false},
        LineCase{"?", true, "", false, 0, false}, LineCase{"/?", true, "", false, 0, false},
        LineCase{"? games.dat /n4", true, "", false, 0, false},
        LineCase{"/skip.title /windows ?", true, "", false, 0, false},
        // The second /SKIP.TITLE stays and is then the first word.
        LineCase{"/SKIP.TITLE /SKIP.TITLE", false, "/SKIP.TITLE", true, 0, false},
        // The restart line of a launch: /NoWriteDir is taken by the /N search.
        LineCase{"Menu.dat /SKIP.TITLE /NoWriteDir /WINDOWS", false, "MENU.DAT", true, 0, true},
        LineCase{"Menu.dat /SKIP.TITLE /NoWriteDir", false, "MENU.DAT", true, 0, false},
        // After a menu switch the name carries a blank: an empty second word.
        LineCase{"second.dat  /SKIP.TITLE /NoWriteDir", false, "SECOND.DAT", true, 0, false},
        // Only the first /N word counts; a later one stays among the others.
        LineCase{"x.dat /n5 /NoWriteDir", false, "X.DAT", false, 5, false},
        LineCase{"/n5 /NoWriteDir", false, "/NOWRITEDIR", false, 5, false},
        LineCase{"/WINDOWS /windows", false, "/WINDOWS", false, 0, true},
        LineCase{"/skip.titlex", false, "/SKIP.TITLEX", false, 0, false},
        // An empty first word after the options: the default file.
        LineCase{"/skip.title  x.dat", false, "Menu.dat", true, 0, false},
        // Words past the tenth are ignored, options among them too.
        LineCase{"a b c d e f g h i j /skip.title /n4 /windows", false, "A", false, 0, false},
        LineCase{"a b c d e f g h i /skip.title /n4", false, "A", true, 0, false},
        LineCase{"/N-3", false, "Menu.dat", false, -3, false},
        LineCase{"/N99999", false, "Menu.dat", false, 32767, false},
        LineCase{"/N-40000", false, "Menu.dat", false, -32768, false},
        LineCase{"m\x84nu.dat", false, "M\x8ENU.DAT", false, 0, false}));

TEST(CommandLine, OptionFlagsHoldTheirPosition) {
    g = kvx::ProgramState{};
    const std::string tail = "x.dat /windows /skip.title";
    EXPECT_FALSE(kvx::parse_command_line(tail.data(), static_cast<unsigned>(tail.size())));
    EXPECT_EQ(g.skip_title, 3);
    // /SKIP.TITLE was removed first, so /WINDOWS is then second.
    EXPECT_EQ(g.windows, 2);
    EXPECT_EQ(g.num_commands, 1);
    EXPECT_STREQ(g.commandline.c_str(), "X.DAT /WINDOWS /SKIP.TITLE");
}

TEST(CommandLine, ReadNumber) {
    struct {
        const char* text;
        int16_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"3", 3},
        {"  12", 12},
        {"0.5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"2.51", 3},
        {"-2.5", -2},
        {"-3.5", -4},
        {"007", 7},
        {"0.05", 0},
        {"12X", 12},
        {"1E2", 1},
        {"15.E-1", 15},
        {"1E", 1},
        {"+4", 4},
        {".6", 1},
        {"1.2.3", 1},
        {"32767", 32767},
        {"32767.5", 32767},
        {"-32768", -32768},
        {"-32768.6", -32768},
        {"4294967296", 32767},
        {"-99999999999", -32768},
        {"000000000000000000009", 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvx::read_number(c.text, static_cast<unsigned>(std::string(c.text).size())),
                  c.value)
            << c.text;
    }
}

TEST(CommandLine, NoWriteDirIsCaseSensitiveSubstring) {
    auto has = [](const std::string& s) {
        return kvx::tail_has_nowritedir(s.data(), static_cast<unsigned>(s.size()));
    };
    EXPECT_TRUE(has("/NoWriteDir"));
    EXPECT_TRUE(has("menu.dat /SKIP.TITLE /NoWriteDir /WINDOWS"));
    EXPECT_TRUE(has("x/NoWriteDirx"));
    EXPECT_FALSE(has("/nowritedir"));
    EXPECT_FALSE(has("/NOWRITEDIR"));
    EXPECT_FALSE(has("/NoWriteDi"));
    EXPECT_FALSE(has(""));
}

} // namespace
