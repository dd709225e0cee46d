// The checker's options as each target's users type them: one parser for
// KVXCHECK.COM and korvanix-check, so the DOS spellings are tested here on
// the host too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_options.hpp"

namespace {

using kvxcheck::CheckOptions;
using kvxcheck::CheckRequest;
using kvxcheck::Spelling;

struct Case {
    Spelling spelling;
    std::vector<const char*> words;
    CheckRequest request;
    const char* menu; // expected when the request is check
    const char* fix;
    bool strict;
};

std::string show(const Case& c) {
    std::string s = c.spelling == Spelling::dos ? "DOS:" : "posix:";
    for (const char* w : c.words)
        s += std::string(" [") + w + "]";
    return s;
}

TEST(CheckOptions, EachTargetsSpellings) {
    // One case a line.
    // clang-format off
    const Case cases[] = {
        {Spelling::dos, {"/strict", "/Fix", "OUT.DAT", "GAMES.DAT"}, CheckRequest::check, "GAMES.DAT", "OUT.DAT", true},
        {Spelling::dos, {"GAMES.DAT", "/FIX", "-"}, CheckRequest::check, "GAMES.DAT", "-", false},
        {Spelling::dos, {"GAMES.DAT", "/FIX"}, CheckRequest::unknown_option, nullptr, nullptr, false},
        {Spelling::dos, {"/json", "GAMES.DAT"}, CheckRequest::unknown_option, nullptr, nullptr, false},
        // Only /STRICT is an option on DOS: --strict is a file name there.
        {Spelling::dos, {"--strict", "GAMES.DAT"}, CheckRequest::second_menu, nullptr, nullptr, false},
        {Spelling::dos, {"A.DAT", "B.DAT"}, CheckRequest::second_menu, nullptr, nullptr, false},
        {Spelling::dos, {"/STRICT"}, CheckRequest::no_menu, nullptr, nullptr, false},
        {Spelling::dos, {"A.DAT", "--help"}, CheckRequest::help, nullptr, nullptr, false},
        {Spelling::dos, {"--Version"}, CheckRequest::version, nullptr, nullptr, false},
        {Spelling::dos, {"/version", "A.DAT"}, CheckRequest::version, nullptr, nullptr, false},
        {Spelling::posix, {"/version"}, CheckRequest::check, "/version", nullptr, false},
        {Spelling::dos, {"/X", "/?"}, CheckRequest::unknown_option, nullptr, nullptr, false},
        {Spelling::posix, {"--strict", "--fix", "out.dat", "menu.dat"}, CheckRequest::check, "menu.dat", "out.dat", true},
        {Spelling::posix, {"/srv/menus/MENU.DAT"}, CheckRequest::check, "/srv/menus/MENU.DAT", nullptr, false},
        {Spelling::posix, {"--STRICT", "menu.dat"}, CheckRequest::unknown_option, nullptr, nullptr, false},
        {Spelling::posix, {"menu.dat", "--menu-dir"}, CheckRequest::unknown_option, nullptr, nullptr, false},
        {Spelling::posix, {"--fix", "-", "menu.dat"}, CheckRequest::fix_with_in_place, nullptr, nullptr, false},
        {Spelling::posix, {"--in-place", "--fix", "x", "menu.dat"}, CheckRequest::fix_with_in_place, nullptr, nullptr, false},
        {Spelling::posix, {"", "menu.dat"}, CheckRequest::check, "menu.dat", nullptr, false},
        {Spelling::posix, {"-"}, CheckRequest::check, "-", nullptr, false},
        {Spelling::posix, {"-h"}, CheckRequest::help, nullptr, nullptr, false},
        {Spelling::posix, {}, CheckRequest::no_menu, nullptr, nullptr, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        CheckOptions o;
        const char* culprit = nullptr;
        const CheckRequest got = kvxcheck::parse_check_options(
            c.words.data(), unsigned(c.words.size()), c.spelling, o, culprit);
        EXPECT_EQ(got, c.request) << show(c);
        if (got != CheckRequest::check || c.request != CheckRequest::check) continue;
        EXPECT_STREQ(o.menu, c.menu) << show(c);
        if (c.fix)
            EXPECT_STREQ(o.fix, c.fix) << show(c);
        else
            EXPECT_EQ(o.fix, nullptr) << show(c);
        EXPECT_EQ(o.strict, c.strict) << show(c);
    }
}

TEST(CheckOptions, LinuxOnlyOptionsAndTheCulprit) {
    const char* words[] = {"--json", "--in-place", "--menu-dir", "dir", "menu.dat", "-q"};
    CheckOptions o;
    const char* culprit = nullptr;
    EXPECT_EQ(kvxcheck::parse_check_options(words, 5, Spelling::posix, o, culprit),
              CheckRequest::check);
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.in_place);
    EXPECT_STREQ(o.menu_dir, "dir");
    CheckOptions again;
    EXPECT_EQ(kvxcheck::parse_check_options(words, 6, Spelling::posix, again, culprit),
              CheckRequest::unknown_option);
    EXPECT_STREQ(culprit, "-q");
}

} // namespace
