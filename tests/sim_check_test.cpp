// korvanix-sim --check: which menu file the checker is given, and that its
// findings and status come through.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "sim_check.hpp"
#include "sim_support.hpp"

namespace {

TEST(SimCheck, FirstMenuFileIsTheOneTheProgramReads) {
    struct Case {
        const char* tail;
        const char* menu_dir; // nullptr: not set
        const char* expected;
    };
    const Case cases[] = {
        {"", nullptr, "C:\\MENU\\Menu.dat"},
        {" games.dat /SKIP.TITLE", nullptr, "C:\\MENU\\GAMES.DAT"},
        {" /n3 /skip.title games.dat", nullptr, "C:\\MENU\\GAMES.DAT"},
        {" games.dat", "D:\\MENUS", "D:\\MENUS\\GAMES.DAT"},
        // A trailing backslash is taken as the program takes it (as TEMP's).
        {" games.dat", "D:\\MENUS\\", "D:\\MENUS\\GAMES.DAT"},
        {" games.dat", "", "C:\\MENU\\GAMES.DAT"}, // empty counts as unset
        {" /?", nullptr, ""},
    };
    for (const Case& c : cases) {
        sim::Config config;
        config.program = "C:\\MENU\\KORVANIX.COM";
        config.command_tail = c.tail;
        if (c.menu_dir) config.env = {{"MenuDir", c.menu_dir}};
        EXPECT_EQ(first_menu_file(config), c.expected) << c.tail;
    }
}

TEST(SimCheck, FindingsAndStatusComeThrough) {
    struct Case {
        const char* menu; // nullptr: no menu file
        int status;
        const char* finding;
    };
    const Case cases[] = {
        {"Main\r\nEditor\r\ncd \\edit^edit.exe\r\n", 0,
         "MENU.DAT: 1 item, 1 column and 1 row used"},
        {"Main\nEditor\ncd \\edit^edit.exe\n", 1, "MENU.DAT:1: error:"},
        {nullptr, 2, "C:\\MENU\\Menu.dat is not there"},
    };
    for (const Case& c : cases) {
        simtest::TempDir dir;
        dir.mkdir("MENU");
        if (c.menu) dir.write("MENU/MENU.DAT", c.menu);
        sim::Config config;
        config.drives = {{'C', dir.root().string()}};
        config.program = "C:\\MENU\\KORVANIX.COM";
        FILE* out = tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(check_first_menu(config, out), c.status) << c.finding;
        rewind(out);
        std::string text;
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, out))
            text.append(buf, n);
        fclose(out);
        EXPECT_NE(text.find(c.finding), std::string::npos) << text;
    }
}

} // namespace
