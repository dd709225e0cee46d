// korvanix-check over small menu files, one per trap: what it finds, on
// which line, and the exit status; its fixed copies read back by the
// program's reader; its in-place rewrite when the disk fills up.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check_cli.hpp"
#include "menu_sim_support.hpp"
#include "text/cp437.hpp"

namespace {

namespace fs = std::filesystem;
using kvx::g;

const std::string fixtures = KVX_SOURCE_DIR "/tests/menucheck/fixtures/";

struct CheckRun {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

CheckRun check(std::vector<std::string> args) {
    args.insert(args.begin(), "korvanix-check");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = kvxtool::run_check(static_cast<int>(argv.size()), argv.data(), out, err);
    return CheckRun{status, slurp(out), slurp(err)};
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Expected {
    int line;
    const char* severity;
    const char* fragment;
};

struct Case {
    const char* file;
    int status;
    int strict_status;
    std::vector<Expected> findings;
};

class Fixture : public testing::TestWithParam<Case> {};

// Every finding of the file is expected, on its line, with its severity.
TEST_P(Fixture, FindsEachTrapOnItsLine) {
    const Case& c = GetParam();
    const std::string path = fixtures + c.file;
    CheckRun r = check({path});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    std::vector<std::string> found;
    for (const std::string& line : lines_of(r.out))
        if (line.rfind(path + ":", 0) == 0 && (line.find(": error: ") != std::string::npos ||
                                               line.find(": warning: ") != std::string::npos))
            found.push_back(line);
    EXPECT_EQ(found.size(), c.findings.size()) << r.out;
    for (const Expected& e : c.findings) {
        const std::string head = path + ":" + std::to_string(e.line) + ": " + e.severity + ": ";
        bool seen = false;
        for (const std::string& line : found)
            seen = seen || (line.rfind(head, 0) == 0 && line.find(e.fragment) != std::string::npos);
        EXPECT_TRUE(seen) << "missing " << head << "..." << e.fragment << "\n" << r.out;
    }
    EXPECT_EQ(check({"--strict", path}).status, c.strict_status);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, Fixture,
    testing::Values(
        Case{"GOOD.DAT", 0, 0, {}},
        Case{"EMPTY.DAT",
             1,
             1,
             {{1, "error", "the file is empty; the program stops with error 62"}}},
        Case{"TITLEONL.DAT", 1, 1, {{2, "error", "ends after the title"}}},
        Case{"NOFIELD.DAT",
             1,
             1,
             {{4, "error", "name line of item 2: its command field is missing"}}},
        Case{"LFONLY.DAT",
             1,
             1,
             {{1, "error", "LF alone; menu files need CR LF: the title runs on over 2 more lines"},
              {4, "error", "ends after the title"}}},
        Case{"MIXEDLF.DAT",
             1,
             1,
             {{2, "error", "LF alone; menu files need CR LF: the name of item 1 runs on"},
              {4, "warning", "item 1 has no blank of its own"},
              {5, "error", "name line of item 2"}}},
        Case{"OPENQUOT.DAT", 1, 1, {{3, "error", "closes only on line 7: lines 4 to 7"}}},
        Case{"COMMA.DAT",
             1,
             1,
             {{3, "warning", "a comma ends the command field of item 1"},
              {4, "warning", "item 2 has no blank of its own"},
              {5, "error", "name line of item 3"}}},
        Case{"TOOBIG.DAT",
             1,
             1,
             {{146, "error", "need 65773 bytes, 253 more than the 65520 the program can hold"}}},
        Case{"NOTARGET.DAT", 1, 1, {{3, "error", "NOTHERE.DAT does not exist"}}},
        Case{"BLANKTGT.DAT", 1, 1, {{3, "error", "\"my menu.dat\", which has a blank"}}},
        Case{"PATHTGT.DAT", 1, 1, {{3, "error", "which has a drive or a path"}}},
        Case{"EMPTYCMD.DAT", 1, 1, {{3, "error", "shows \"Error in Menu File\""}}},
        Case{"LONGRST.DAT", 1, 1, {{3, "error", "is 143 characters with /WINDOWS, over the 127"}}},
        Case{
            "HEADING.DAT", 0, 1, {{3, "warning", "add a trailing blank, or keep it as a heading"}}},
        Case{"LONGNAME.DAT",
             0,
             1,
             {{2, "warning", "21 characters long; only 20 are drawn: \"Back to the main men\""}}},
        Case{"LONGTITL.DAT", 0, 1, {{1, "warning", "80 characters long; over 75"}}},
        Case{"PAST75.DAT", 0, 1, {{152, "warning", "full with 75 items"}}},
        Case{"AFTEREND.DAT", 0, 1, {{5, "warning", "the empty name line at line 4 ends the list"}}},
        Case{"UTF8.DAT", 0, 1, {{2, "warning", "U+00E9 in the name of item 1 is drawn as \"├⌐\""}}},
        Case{"CONTROL.DAT", 0, 1, {{2, "warning", "control byte 09h (tab) in the name of item 1"}}},
        Case{"CTRLZ.DAT", 0, 1, {{4, "warning", "Ctrl-Z byte (1Ah) ends the menu data here"}}},
        Case{"BAD83.DAT",
             1,
             1,
             {{3, "warning", "\"longmenuname.dat\", which DOS cuts to the 8.3 name LONGMENU.DAT"},
              {3, "error", "LONGMENU.DAT does not exist"}}},
        Case{"NOCP437.DAT", 0, 1, {{2, "warning", "U+20AC"}}},
        Case{"QUOTEND.DAT",
             1,
             1,
             {{3, "warning",
               "reads the rest of the line as the name of item 2: \"now\"; every "
               "later line shifts: put that text inside the quotes"},
              {4, "warning", "item 2 has no blank of its own"},
              {5, "error", "name line of item 3"}}},
        Case{"LFCR.DAT",
             0,
             1,
             {{1, "warning",
               "LF CR; menu files need CR LF: the program ends the line at the CR and"
               " keeps the LF"},
              {3, "warning",
               "LF CR; menu files need CR LF: the program ends the line at the CR and"
               " keeps the LF"},
              {5, "warning",
               "LF CR; menu files need CR LF: the program ends the line at the CR ("}}},
        // 100% is flagged; %PATH% and 100%% are what the author means.
        Case{"PERCENT.DAT", 0, 1, {{3, "warning", "command 1 of item 1 has a % that"}}},
        // Box drawing and accented letters that happen to pair as UTF-8.
        Case{"BOXART.DAT", 0, 0, {}}, Case{"LASTLF.DAT", 0, 0, {}},
        Case{"COMMAQ.DAT",
             1,
             1,
             {{3, "warning", "a field cannot hold both a comma and a double quote"},
              {4, "warning", "item 2 has no blank of its own"},
              {5, "error", "name line of item 3"}}},
        Case{"BATCALL.DAT",
             0,
             1,
             {{3, "warning",
               "command 2 of item 1 starts the batch file \"games.bat\" without CALL"}}},
        Case{"DEVICE.DAT",
             1,
             1,
             {{3, "error",
               "\"con\", which DOS takes for its device CON: the program refuses it and"
               " stops with error 75"},
              {5, "error", "\"lpt1.dat\", which DOS takes for its device LPT1"}}},
        Case{"CUT83.DAT", 0, 1, {{3, "warning", "which DOS cuts to the 8.3 name GAMES.DAT"}}},
        Case{"DIRTGT.DAT",
             1,
             1,
             {{3, "error",
               "the switch target SUBDIR.DAT is a directory, not a menu file; choosing"
               " the item stops the program with error 75"}}}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(MenuCheck, SummaryPerMenuAndEachMenuOnce) {
    CheckRun r = check({fixtures + "GOOD.DAT"});
    // GOOD.DAT and SECOND.DAT switch to each other: each is checked once.
    EXPECT_EQ(r.out,
              fixtures +
                  "GOOD.DAT: 3 items, 3 columns and 1 row used, 2 launchable, 1 switch item\n" +
                  fixtures +
                  "SECOND.DAT: 1 item, 1 column and 1 row used, 0 launchable, 1 switch item\n");
}

// A chain of menus far longer than any fixed table, ending in a loop back
// to its start and with a menu reached twice: each is checked once, in the
// order the chain reaches them.
TEST(MenuCheck, FollowsAChainOfAnyLength) {
    simtest::TempDir dir;
    const int chain = 300;
    auto name = [](int i) { return "M" + std::to_string(i) + ".DAT"; };
    for (int i = 0; i < chain; ++i) {
        std::string menu = "Menu " + std::to_string(i) + "\r\nNext\r\nkorvanix " +
                           name((i + 1) % chain) + "\r\nBack\r\nkorvanix " + name(i ? i - 1 : 0) +
                           "\r\n";
        std::ofstream(dir.root() / name(i), std::ios::binary) << menu;
    }
    CheckRun r = check({(dir.root() / name(0)).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), size_t(chain)) << r.out.substr(0, 2000);
    for (int i = 0; i < chain; ++i)
        EXPECT_EQ(lines[i],
                  (dir.root() / name(i)).string() +
                      ": 2 items, 2 columns and 2 rows used, 0 launchable, 2 switch items");
}

// The advice of each finding works when followed: the command field
// written as the finding says checks clean, also under --strict.
TEST(MenuCheck, AdviceWorksWhenFollowed) {
    struct Advice {
        const char* field;    // the trap
        const char* finding;  // a fragment of what the checker says
        const char* followed; // the field as the finding advises
    };
    const Advice advice[] = {
        {"\"copy a,b\" now", "put that text inside the quotes", "\"copy a,b now\""},
        {"copy a,b", "put the field in double quotes", "\"copy a,b\""},
        {"echo \"hi\", there", "put the commands in a batch file", "call hi.bat"},
        {"echo 100% done", "write %% for a percent sign", "echo 100%% done"},
        {"cd \\games^games.bat", "write CALL in front of it", "cd \\games^call games.bat"},
        {"korvanix games.data", "cuts to the 8.3 name GAMES.DAT", "korvanix games.dat"},
        {"chkdsk", "add a trailing blank", "chkdsk "},
    };
    simtest::TempDir dir;
    const std::string root = dir.root().string();
    std::ofstream(root + "/GAMES.DAT", std::ios::binary) << "Games\r\nChess\r\nchess \r\n";
    for (const Advice& a : advice) {
        const auto menu = [](const char* field) {
            return std::string("Menu\r\nItem\r\n") + field + "\r\nList\r\ndir \r\n";
        };
        std::ofstream(root + "/TRAP.DAT", std::ios::binary) << menu(a.field);
        std::ofstream(root + "/ADVISED.DAT", std::ios::binary) << menu(a.followed);
        const CheckRun trap = check({root + "/TRAP.DAT"});
        EXPECT_NE(trap.out.find(a.finding), std::string::npos) << a.field << "\n" << trap.out;
        const CheckRun advised = check({"--strict", root + "/ADVISED.DAT"});
        EXPECT_EQ(advised.status, 0) << a.followed << "\n" << advised.out;
    }
}

TEST(MenuCheck, StartFileNamedAsDosSeesIt) {
    simtest::TempDir dir;
    const std::string root = dir.root().string();
    // A menu that switches to itself under another case is checked once.
    std::ofstream(root + "/menu.dat", std::ios::binary) << "M\r\nAgain\r\nkorvanix MENU.DAT\r\n";
    CheckRun r = check({root + "/menu.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              root + "/menu.dat: 1 item, 1 column and 1 row used, 0 launchable, 1 switch item\n");
    std::ofstream(root + "/LONGMENUNAME.DAT", std::ios::binary) << "M\r\nA\r\na x\r\n";
    r = check({root + "/LONGMENUNAME.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("LONGMENUNAME.DAT: warning: the file name is longer than 8.3: DOS cuts "
                         "it to LONGMENU.DAT"),
              std::string::npos)
        << r.out;
    // DOS takes a device name for its device, with or without extension.
    std::ofstream(root + "/con.dat", std::ios::binary) << "M\r\nA\r\na x\r\n";
    r = check({root + "/con.dat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("con.dat: error: the name is DOS's device CON, not a file: the program "
                         "refuses it and stops with error 75"),
              std::string::npos)
        << r.out;
}

// A plain name with --menu-dir is the file the program reads from that
// menu directory (found regardless of case, as DOS finds it), not one in
// the current directory; a name with a directory is taken as written.
TEST(MenuCheck, PlainNameIsLookedUpInTheMenuDirectory) {
    simtest::TempDir dir;
    const std::string menus = dir.root().string() + "/menus";
    fs::create_directories(menus);
    std::ofstream(menus + "/GAMES.DAT", std::ios::binary) << "G\r\nA\r\na x\r\n";
    CheckRun r = check({"--menu-dir", menus, "games.dat"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, menus + "/GAMES.DAT: 1 item, 1 column and 1 row used, 1 launchable, 0 "
                             "switch items\n");
    r = check({"--menu-dir", menus, "NOTHERE.DAT"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(menus + "/NOTHERE.DAT"), std::string::npos) << r.out;
    r = check({"--menu-dir", menus, dir.root().string() + "/GAMES.DAT"});
    EXPECT_EQ(r.status, 2) << "a path is not looked up in the menu directory: " << r.out;
}

class FixedCopy : public testing::Test {
  protected:
    void SetUp() override { g = kvx::ProgramState{}; }

    // Fixes the fixture, then loads the copy with the program's reader on
    // the simulated PC.
    void load_fixed(const char* file, int fix_status = 0) {
        const std::string out = drive.root().string() + "/MENU.DAT";
        CheckRun r = check({"--fix", out, fixtures + file});
        ASSERT_EQ(r.err, "");
        ASSERT_TRUE(fs::exists(out));
        EXPECT_EQ(check({out}).status, fix_status) << check({out}).out;
        sim::reset(drive.config());
        g.menudirectory.assign("C:");
        g.menu.assign("MENU.DAT");
        menutest::give_pool();
        sim::Result result = sim::run([] { kvx::getmenus(); });
        ASSERT_EQ(result.end, sim::Result::quit) << result.error_message;
    }

    void expect_items(const std::vector<std::pair<std::string, std::string>>& items) {
        ASSERT_EQ(g.totalgames, static_cast<int>(items.size()));
        for (size_t k = 0; k < items.size(); ++k) {
            const int column = static_cast<int>(k % 3) + 1, row = static_cast<int>(k / 3) + 1;
            EXPECT_EQ(g.menuname[column][row].c_str(), items[k].first) << "item " << k + 1;
            EXPECT_EQ(menutest::command_at(column, row), items[k].second) << "item " << k + 1;
        }
    }

    menutest::Drive drive;
};

TEST_F(FixedCopy, LineEndsBecomeCrLf) {
    load_fixed("LFONLY.DAT");
    EXPECT_STREQ(g.title.c_str(), "Games");
    expect_items({{"Chess", "cd \\chess^chess "}});
    load_fixed("MIXEDLF.DAT");
    expect_items({{"Games", "cd \\games^play "}, {"Tools", "tools.bat  "}});
    // LF CR is one line end to the program, and stays one.
    load_fixed("LFCR.DAT");
    EXPECT_STREQ(g.title.c_str(), "LF CR menu");
    expect_items({{"Editor", "cd \\edit^edit "}});
}

// Box drawing and accented letters of code page 437 that happen to pair as
// UTF-8 are left as they are.
TEST_F(FixedCopy, CodePage437TextStaysAsItIs) {
    load_fixed("BOXART.DAT");
    EXPECT_EQ(read_bytes(drive.root().string() + "/MENU.DAT"), read_bytes(fixtures + "BOXART.DAT"));
}

TEST_F(FixedCopy, CommasAreQuoted) {
    load_fixed("COMMA.DAT");
    expect_items({{"Copy", "copy a,b "}, {"Next", "next x "}});
}

TEST_F(FixedCopy, Utf8BecomesCodePage437) {
    load_fixed("UTF8.DAT");
    expect_items({{"Caf\x82", "cafe x "}});
}

TEST_F(FixedCopy, CharacterMissingFromCodePage437IsAnError) {
    const std::string out = drive.root().string() + "/MENU.DAT";
    CheckRun r = check({"--fix", out, fixtures + "NOCP437.DAT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("NOCP437.DAT:2: error: UTF-8 character U+20AC has no code page 437"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_bytes(out), read_bytes(fixtures + "NOCP437.DAT"));
}

class InPlace : public testing::Test {
  protected:
    std::string copy_of(const char* fixture) {
        const std::string path = dir.root().string() + "/MENU.DAT";
        fs::copy_file(fixtures + fixture, path, fs::copy_options::overwrite_existing);
        return path;
    }
    simtest::TempDir dir;
};

TEST_F(InPlace, ReplacesTheFileAndKeepsItsMode) {
    const std::string path = copy_of("LFONLY.DAT");
    ::chmod(path.c_str(), 0640);
    CheckRun r = check({"--in-place", path});
    EXPECT_EQ(r.status, 1) << r.out; // the findings are those of the original
    EXPECT_EQ(read_bytes(path), "Games\r\nChess\r\ncd \\chess^chess\r\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1);
}

// Only a regular file is replaced: a FIFO (which must not block the
// check), a device node and a file with a second hard link are refused with
// exit status 2 and left as they are.
TEST_F(InPlace, RefusesWhatIsNotOneRegularFile) {
    const std::string fifo = dir.root().string() + "/FIFO.DAT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    CheckRun r = check({"--in-place", fifo});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("it is not a plain file (a device or a pipe)"), std::string::npos)
        << r.out;
    r = check({"--fix", fifo, copy_of("LFONLY.DAT")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("FIFO.DAT is a FIFO, not a regular file"), std::string::npos) << r.err;
    struct stat st;
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const std::string path = copy_of("LFONLY.DAT"), before = read_bytes(path);
    const std::string other = dir.root().string() + "/OTHER.DAT";
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    r = check({"--in-place", path});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("has 2 hard links: a replaced file would leave the other names with the "
                         "old menu"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 3);

    if (::geteuid() != 0) return; // only root can make a device node
    const std::string device = dir.root().string() + "/NULL.DAT";
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    r = check({"--fix", device, fixtures + "LFONLY.DAT"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("NULL.DAT is a character device, not a regular file"), std::string::npos)
        << r.err;
    ASSERT_EQ(::lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A symbolic link is followed: the file it names is replaced, with its
// owner, group and mode, and the link stays a link. A read-only file is
// replaced too (the directory allows it), and stays read-only.
TEST_F(InPlace, FollowsLinksAndKeepsOwnerGroupAndMode) {
    const std::string path = copy_of("LFONLY.DAT");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0); // another owner only root can keep
    }
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string link = dir.root().string() + "/LINK.DAT";
    ASSERT_EQ(::symlink("MENU.DAT", link.c_str()), 0);

    CheckRun r = check({"--in-place", link});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(read_bytes(path), "Games\r\nChess\r\ncd \\chess^chess\r\n");
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(st.st_uid, before.st_uid);
    EXPECT_EQ(st.st_gid, before.st_gid);
    EXPECT_NE(st.st_ino, before.st_ino); // replaced whole, through a rename
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 2);
}

// A disk that fills up while the copy is written: the original stays byte
// for byte and no half-written file is left beside it.
TEST_F(InPlace, FullDiskKeepsTheOriginal) {
    const std::string path = copy_of("PAST75.DAT");
    const std::string before = read_bytes(path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            100, 100
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        const char* argv[] = {"korvanix-check", "--in-place", path.c_str()};
        std::FILE* null = std::fopen("/dev/null", "w");
        _exit(kvxtool::run_check(3, argv, null, null));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.root()), fs::directory_iterator()), 1);
}

TEST(MenuCheckInput, BadInputGetsAFindingOrAClearError) {
    simtest::TempDir dir;
    const std::string root = dir.root().string();
    // A line of 70,000 bytes is one long title.
    std::ofstream(root + "/LONG.DAT", std::ios::binary)
        << std::string(70000, 'x') << "\r\nA\r\na x\r\n";
    CheckRun r = check({root + "/LONG.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("LONG.DAT:1: warning: the title is 70000 characters long"),
              std::string::npos)
        << r.out;
    // Binary data: every byte value, several times over.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 255);
    std::ofstream(root + "/BIN.DAT", std::ios::binary) << binary;
    r = check({root + "/BIN.DAT"});
    EXPECT_TRUE(r.status == 0 || r.status == 1);
    EXPECT_NE(r.out.find("BIN.DAT:"), std::string::npos);
    // A zero byte quoted from the file does not cut the finding short.
    std::ofstream(root + "/ZERO.DAT", std::ios::binary)
        << std::string("M\r\nGo\r\nkorvanix a\0b c.dat\r\n", 27);
    r = check({root + "/ZERO.DAT"});
    EXPECT_NE(r.out.find("names \"a?b c.dat\", which has a blank: the restart"), std::string::npos)
        << r.out;
    // Files that cannot be read: exit status 2 and the reason.
    for (const std::string& bad : {root, root + "/NONE.DAT", std::string(5000, 'p') + "/M.DAT"}) {
        r = check({bad});
        EXPECT_EQ(r.status, 2) << bad.substr(0, 60);
        EXPECT_NE(r.out.find("error: cannot read the menu file"), std::string::npos) << r.out;
    }
}

TEST(MenuCheckUsage, OptionsAndStatus) {
    EXPECT_EQ(check({}).status, 2);
    EXPECT_EQ(check({"--bogus", "X.DAT"}).status, 2);
    EXPECT_EQ(check({"a.dat", "b.dat"}).status, 2);
    EXPECT_EQ(check({"--in-place", "--fix", "o", "a.dat"}).status, 2);
    CheckRun help = check({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: korvanix-check", 0), 0u);
    EXPECT_EQ(check({"--version"}).out, "korvanix-check " KVX_VERSION "\n");
}

TEST(MenuCheckUsage, JsonCarriesTheSameFindings) {
    CheckRun r = check({"--json", fixtures + "HEADING.DAT"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("{\"file\":\"" + fixtures +
                         "HEADING.DAT\",\"line\":3,\"severity\":\"warning\",\"message\":\"the "
                         "command field of item 1 has no blank of its own"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"items\":1,\"columns\":1,\"rows\":1,\"launchable\":0"),
              std::string::npos);
    EXPECT_NE(r.out.find("\"status\":0}"), std::string::npos);
}

// File names with a tab or a Latin-1 byte, and messages with quotes and
// backslashes, give valid UTF-8 JSON: no raw control byte inside a string,
// every byte from 80h part of a UTF-8 sequence.
TEST(MenuCheckUsage, JsonIsValidForAnyFileName) {
    simtest::TempDir dir;
    const std::string path = dir.root().string() + "/tab\there\xE9.DAT";
    std::ofstream(path, std::ios::binary) << "T\r\nA\r\nkorvanix \"x\\y.dat\"\r\n";
    CheckRun r = check({"--json", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("/tab\\there\xEF\xBF\xBD.DAT\",\"line\":3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("names \\\"\\\"x\\\\y.dat\\\"\\\""), std::string::npos) << r.out;
    bool in_string = false;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(r.out.data());
    for (size_t i = 0; i < r.out.size(); ++i) {
        if (p[i] == '\\' && in_string) {
            ++i;
        } else if (p[i] == '"') {
            in_string = !in_string;
        } else if (p[i] < 0x20) {
            EXPECT_FALSE(in_string) << "control byte " << int(p[i]) << " at " << i;
        } else if (p[i] >= 0x80) {
            uint32_t code = 0;
            const unsigned n = kvx::utf8_sequence(p + i, unsigned(r.out.size() - i), code);
            ASSERT_GT(n, 0u) << "not UTF-8 at " << i << ": " << r.out;
            i += n - 1;
        }
    }
}

} // namespace
