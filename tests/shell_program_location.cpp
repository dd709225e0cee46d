// The program's own directory and the environment variables, read from
// the environment block of the simulated PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/environment.hpp"
#include "shell/shell.hpp"
#include "simpc/sim.hpp"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string progpath_for(const std::string& program, const Env& env) {
    sim::Config config;
    config.program = program;
    config.env = env;
    sim::reset(config);
    static std::string result;
    result = "<not run>";
    const sim::Result r = sim::run([] {
        char out[128];
        kvx::progpath(out, sizeof out);
        result = out;
    });
    EXPECT_EQ(r.end, sim::Result::quit) << r.error_message;
    return result;
}

TEST(ProgramLocation, DirectoryWithItsBackslash) {
    const Env env = {{"PATH", "C:\\DOS"}, {"COMSPEC", "C:\\COMMAND.COM"}};
    EXPECT_EQ(progpath_for("C:\\MENU\\KORV.EXE", env), "C:\\MENU\\");
    EXPECT_EQ(progpath_for("C:\\MENU\\SUB\\KORVANIX.COM", env), "C:\\MENU\\SUB\\");
    EXPECT_EQ(progpath_for("D:\\KORV.EXE", env), "D:\\");
    EXPECT_EQ(progpath_for("KORV.EXE", env), "");
}

TEST(ProgramLocation, EmptyAndLargeEnvironments) {
    EXPECT_EQ(progpath_for("C:\\MENU\\KORV.EXE", {}), "C:\\MENU\\");
    Env big;
    for (int i = 0; i < 250; ++i)
        big.push_back(
            {"VARIABLE" + std::to_string(i), std::string(90, static_cast<char>('a' + i % 26))});
    EXPECT_EQ(progpath_for("C:\\MENU\\KORV.EXE", big), "C:\\MENU\\");
}

TEST(ProgramLocation, NameLongerThanTheSixtyFiveItHolds) {
    // Exactly 65 characters: all of it is seen.
    const std::string dir65 = "C:\\" + std::string(50, 'A') + "\\";
    const std::string name65 = dir65 + std::string(65 - dir65.size(), 'K');
    ASSERT_EQ(name65.size(), 65u);
    EXPECT_EQ(progpath_for(name65, {{"X", "1"}}), dir65);

    // 78 characters: the copy stops at 65, so the last backslash it holds
    // is the one after FFFFFFFF.
    const std::string deep =
        "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\KORV.COM";
    EXPECT_EQ(progpath_for(deep, {{"X", "1"}}),
              "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\");
}

struct Lookup {
    bool found;
    std::string value;
};

Lookup lookup(const Env& env, const char* name) {
    sim::Config config;
    config.env = env;
    sim::reset(config);
    static Lookup result;
    static const char* wanted;
    wanted = name;
    result = {false, "<not run>"};
    const sim::Result r = sim::run([] {
        kvx::PathString value;
        result.found = kvx::environment_value(wanted, value);
        result.value = value.c_str();
    });
    EXPECT_EQ(r.end, sim::Result::quit) << r.error_message;
    return result;
}

TEST(Environment, ExactNamesOnly) {
    const Env env = {{"MENUDIR", "C:\\UPPER"}, {"TEMPORARY", "C:\\T1"}, {"MenuDir", "C:\\MIXED"},
                     {"KORVANIX", ""},         {"TEMP", "C:\\TMP"},     {"XTEMP", "C:\\T2"}};
    struct {
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"MenuDir", true, "C:\\MIXED"}, {"MENUDIR", true, "C:\\UPPER"},
        {"menudir", false, ""},         {"TEMP", true, "C:\\TMP"},
        {"TEMPO", false, ""},           {"TEM", false, ""},
        {"KORVANIX", false, ""},        {"PATH", false, ""},
    };
    for (const auto& c : cases) {
        const Lookup r = lookup(env, c.name);
        EXPECT_EQ(r.found, c.found) << c.name;
        EXPECT_EQ(r.value, c.value) << c.name;
    }
}

TEST(Environment, ValueWithEqualsSignsAndTheLastVariable) {
    const Env env = {{"A", "x=y"}, {"LAST", "C:\\END"}};
    EXPECT_EQ(lookup(env, "A").value, "x=y");
    EXPECT_EQ(lookup(env, "LAST").value, "C:\\END");
    EXPECT_FALSE(lookup({}, "TEMP").found);
}

} // namespace
