// korvanix-scan on Linux: its options in both spellings, host folders
// behind drive letters, bad input, and a scanned item launched by the menu
// program on the simulated PC.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check_cli.hpp"
#include "scan_cli.hpp"
#include "scan_options.hpp"
#include "shell_run_support.hpp"

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

std::string slurp(FILE* f) {
    rewind(f);
    std::string text;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, f))
        text.append(buf, n);
    fclose(f);
    return text;
}

ToolRun scan_tool(std::vector<std::string> args) {
    args.insert(args.begin(), "korvanix-scan");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    const int status = kvxtool::run_scan(static_cast<int>(argv.size()), argv.data(), out, err);
    return ToolRun{status, slurp(out), slurp(err)};
}

int check_strict(const std::string& menu) {
    const char* argv[] = {"korvanix-check", "--strict", menu.c_str()};
    FILE* out = tmpfile();
    const int status = kvxtool::run_check(3, argv, out, stderr);
    const std::string text = slurp(out);
    EXPECT_EQ(status, 0) << text;
    return status;
}

TEST(ScanOptions, BothSpellings) {
    struct Case {
        std::vector<const char*> words;
        kvxscan::Spelling spelling;
        kvxscan::ScanRequest request;
        const char* problem; // part of it, for bad
    };
    using kvxscan::ScanRequest;
    using kvxscan::Spelling;
    const Case cases[] = {
        {{"/out", "C:\\MENU", "/Depth", "2", "/ALL", "--update", "GAMES"},
         Spelling::dos,
         ScanRequest::scan,
         nullptr},
        {{"--out", "menus", "--depth", "2", "--all", "--update", "games"},
         Spelling::posix,
         ScanRequest::scan,
         nullptr},
        {{"/?"}, Spelling::dos, ScanRequest::help, nullptr},
        {{"-h"}, Spelling::posix, ScanRequest::help, nullptr},
        {{"/VERSION"}, Spelling::dos, ScanRequest::version, nullptr},
        {{"--all"}, Spelling::posix, ScanRequest::bad, "no folder named"},
        {{"--Out", "x", "games"}, Spelling::posix, ScanRequest::bad, "not an option"},
        {{"/DRIVE", "C=.", "GAMES"}, Spelling::dos, ScanRequest::bad, "not an option"},
        {{"--depth", "7", "games"}, Spelling::posix, ScanRequest::bad, "from 0 to 6"},
        {{"--depth", "x", "games"}, Spelling::posix, ScanRequest::bad, "from 0 to 6"},
        {{"--name", "GAMES.MENU", "games"}, Spelling::posix, ScanRequest::bad, "8.3"},
        {{"--drive", "CC", "games"}, Spelling::posix, ScanRequest::bad, "L=HOSTDIR"},
        {{"games", "--title"}, Spelling::posix, ScanRequest::bad, "needs a value"},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i"},
         Spelling::posix,
         ScanRequest::bad,
         "more than 8"},
    };
    for (const Case& c : cases) {
        kvxscan::ScanOptions o;
        const char* problem = nullptr;
        const char* culprit = nullptr;
        const auto request = kvxscan::parse_scan_options(c.words.data(), unsigned(c.words.size()),
                                                         c.spelling, o, problem, culprit);
        EXPECT_EQ(request, c.request) << c.words[0];
        if (c.problem) {
            ASSERT_NE(problem, nullptr) << c.words[0];
            EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << problem;
        }
        if (request == ScanRequest::scan) {
            EXPECT_EQ(o.depth, 2u);
            EXPECT_TRUE(o.all && o.update);
            EXPECT_EQ(o.folder_count, 1u);
        }
    }
}

class ScanTool : public ::testing::Test {
  protected:
    void SetUp() override {
        drive.write("GAMES/Doom/DOOM.EXE", std::string(5000, 'x'));
        drive.write("GAMES/Doom/SETUP.EXE", std::string(9000, 'x'));
        drive.write("GAMES/BATGAME/go.bat", "@echo off\r\n");
        drive.write("GAMES/SIERRA/KQ1/SIERRA.COM", "x");
        drive.write("GAMES/SIERRA/KQ2/KQ2.EXE", "x");
        drive.mkdir("MENU");
    }
    std::vector<std::string> args(std::vector<std::string> more) const {
        std::vector<std::string> a = {"--drive", "C=" + drive.root().string(), "--out",
                                      drive.at("MENU")};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    shelltest::Drive drive;
};

TEST_F(ScanTool, WritesCheckedMenusAndSaysWhat) {
    const ToolRun r = scan_tool(args({drive.at("GAMES")}));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "SIERRA.DAT: 3 items: 2 programs, 1 switch item\n"
                     "MENU.DAT: 3 items: 2 programs, 1 switch item\n"
                     "korvanix-scan: 6 folders, 4 programs, 2 menus written\n");
    EXPECT_EQ(r.err, ""); // no counter when standard error is not a terminal
    check_strict(drive.at("MENU/MENU.DAT"));
    EXPECT_EQ(drive.read("MENU/MENU.DAT"), "  Games  \r\n"
                                           "Batgame\r\nC:^CD \\GAMES\\BATGAME^CALL GO\r\n"
                                           "Doom\r\nC:^CD \\GAMES\\DOOM^DOOM\r\n"
                                           "Sierra\r\nKORVANIX SIERRA.DAT\r\n");
    // The same run again finds its own menus and replaces them.
    EXPECT_EQ(scan_tool(args({drive.at("GAMES")})).status, 0);
}

TEST_F(ScanTool, DryRunShowsAndWritesNothing) {
    const ToolRun r =
        scan_tool(args({"--dry-run", "--title", "Caf\xC3\xA9", drive.at("GAMES/SIERRA")}));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("  Caf\xC3\xA9  \nKq1\nC:^CD \\GAMES\\SIERRA\\KQ1^SIERRA\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("shown, nothing written"), std::string::npos);
    EXPECT_FALSE(drive.exists("MENU/MENU.DAT"));
}

TEST_F(ScanTool, AForeignMenuIsKeptByteForByte) {
    const std::string mine = "My menu\nEditor\nedit\n"; // LF alone, as an editor left it
    drive.write("MENU/menu.dat", mine);
    const ToolRun r = scan_tool(args({drive.at("GAMES")}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("MENU.DAT: error: was not written by the scanner"), std::string::npos)
        << r.out;
    EXPECT_EQ(drive.read("MENU/menu.dat"), mine);
    EXPECT_FALSE(drive.exists("MENU/SIERRA.DAT"));
    // --force replaces it under the name it has.
    EXPECT_EQ(scan_tool(args({"--force", drive.at("GAMES")})).status, 0);
    check_strict(drive.at("MENU/menu.dat"));
    EXPECT_FALSE(drive.exists("MENU/MENU.DAT"));
}

TEST_F(ScanTool, BadInputGetsAClearMessage) {
    drive.write("GAMES/Long folder name/RUN.EXE", "x");
    drive.write("GAMES/Doom/licence.html", "x"); // not missed: no warning
    drive.mkdir("GAMES/LOOP");
    ASSERT_EQ(symlink("..", drive.at("GAMES/LOOP/UP").c_str()), 0);
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {args({drive.at("GAMES/Doom/DOOM.EXE")}), 2, "DOOM.EXE: a file, not a folder"},
        {args({"/tmp"}), 2, "outside every mapped drive"},
        {args({drive.at("GAMES/Long folder name")}), 2, "is not an 8.3 name; DOS cannot see it"},
        {args({drive.at("NOWHERE")}), 2, "NOWHERE: no such folder"},
        {{"--drive", "C=" + drive.root().string(), "--out", drive.at("GAMES/Doom/DOOM.EXE"),
          drive.at("GAMES")},
         2,
         "--out " + drive.at("GAMES/Doom/DOOM.EXE") + ": not a folder"},
        {{"--drive", "C=" + drive.at("NOWHERE"), "x"}, 2, "--drive C="},
        {args({"--bogus", drive.at("GAMES")}), 2, "--bogus: is not an option"},
        {args({"--dry-run", "--depth", "6", drive.at("GAMES")}), 1,
         "C:\\GAMES\\LOOP\\UP: warning: a link back to a folder above it; left out"},
        {args({"--dry-run", "--depth", "1", drive.at("GAMES")}), 1,
         "C:\\GAMES\\Long folder name: warning: not an 8.3 name: DOS cannot see it; left out\n"},
        // The link and the long name; the licence is no program.
        {args({"--dry-run", "--depth", "1", drive.at("GAMES")}), 1,
         "korvanix-scan: 5 folders, 2 programs, 1 menu shown, nothing written, 2 warnings\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = scan_tool(c.words);
        EXPECT_EQ(r.status, c.status) << c.text << "\n" << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << r.out << r.err;
    }
}

// The batch file of a launch, run as the command interpreter would run its
// drive and CD lines on the simulated PC: the program must be in the
// directory they lead to.
TEST_F(ScanTool, LaunchedItemChangesToItsFolder) {
    ASSERT_EQ(scan_tool(args({drive.at("GAMES")})).status, 0);
    drive.mkdir("WORK");
    drive.mkdir("TMP");
    drive.write("MENU/KORVANIX.COM", "");
    sim::Config config = drive.config();
    config.command_tail = " /SKIP.TITLE";
    config.env = {{"TEMP", "C:\\TMP"}};
    // Batgame, the first item, started from C:\WORK.
    config.input = {simtest::wait(3), simtest::enter()};
    const sim::Result r = shelltest::run_program(config);
    ASSERT_EQ(r.end, sim::Result::launch) << sim::describe(r);
    const std::string batch = drive.read_dos("TMP\\BATCH1.BAT");
    ASSERT_NE(batch.find("\r\nC:\r\nCD \\GAMES\\BATGAME\r\nCALL GO\r\ncls\r\n"), std::string::npos)
        << batch;

    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = batch.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(batch.substr(at, end - at));
    bool found = false;
    (void)sim::run([&] {
        for (size_t i = 3; i < lines.size() && lines[i] != "cls"; ++i) {
            const std::string& l = lines[i];
            if (l.size() == 2 && l[1] == ':') {
                EXPECT_EQ('A' + platform::current_drive(), l[0]);
            } else if (l.rfind("CD ", 0) == 0) {
                EXPECT_EQ(platform::change_dir(l.substr(3).c_str()), 0) << l;
            } else {
                const std::string program = l.rfind("CALL ", 0) == 0 ? l.substr(5) + ".BAT" : l;
                uint8_t attr = 0;
                found = platform::find_first(program.c_str(), 0, attr) == 0;
            }
        }
    });
    EXPECT_TRUE(found) << "GO.BAT in the folder the batch file changes to";
}

} // namespace
