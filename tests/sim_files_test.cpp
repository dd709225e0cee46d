// The DOS file system of the simulated PC over host folders.
#include <gtest/gtest.h>

#include <set>

#include "platform/files.hpp"
#include "platform/process.hpp"
#include "sim_support.hpp"
#include "simpc/sim.hpp"

using namespace platform;

namespace {

class SimFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.mkdir("c/games");
        dir.mkdir("d");
        dir.write("c/Menu.dat", "hello");
        dir.write("c/games/chess.exe", "MZ");
        dir.write("c/LongFileName.txt", "invisible to DOS");
        dir.write("c/README", "no extension");
        config.drives = {{'C', dir.at("c")}, {'D', dir.at("d")}};
        sim::reset(config);
    }

    uint16_t try_open(const char* path) {
        Handle h = 0;
        uint16_t e = open_file(path, open_read, h);
        if (e == 0) {
            EXPECT_EQ(close_file(h), 0);
        }
        return e;
    }

    std::string read_all(const char* path) {
        Handle h = 0;
        if (open_file(path, open_read, h) != 0) return "<cannot open>";
        std::string out;
        char buf[64];
        uint16_t done = 0;
        while (read_file(h, buf, sizeof buf, done) == 0 && done > 0)
            out.append(buf, done);
        EXPECT_EQ(close_file(h), 0);
        return out;
    }

    std::string cwd(uint8_t drive) {
        char out[80] = "?";
        uint16_t e = get_current_dir(drive, out);
        return e ? "error " + std::to_string(e) : out;
    }

    simtest::TempDir dir;
    sim::Config config;
};

struct PathCase {
    const char* path;
    uint16_t error;
};

TEST_F(SimFiles, OpenResolvesDosNamesOntoHostEntries) {
    const PathCase cases[] = {
        {"MENU.DAT", 0},
        {"menu.dat", 0}, // any case finds the host's "Menu.dat"
        {"C:\\MENU.DAT", 0},
        {"C:MENU.DAT", 0},         // relative to C:'s current directory
        {"c:/games/chess.exe", 0}, // "/" is read as "\"
        {"\\GAMES\\..\\MENU.DAT", 0},
        {".\\GAMES\\.\\CHESS.EXE", 0},
        {"..\\MENU.DAT", 0}, // ".." at the root stays there
        {"C:\\\\GAMES\\CHESS.EXE", 0},
        {"MEN U.DAT", 0}, // blanks are dropped
        {"MENU.DATA", 0}, // the extension is cut to three characters
        {"README", 0},
        {"LONGFILENAME.TXT",
         dos_file_not_found}, // cut to LONGFILE.TXT; the long host name is not a DOS name
        {"NOPE.DAT", dos_file_not_found},
        {"*.DAT", dos_file_not_found},
        {"NOPE\\MENU.DAT", dos_path_not_found},
        {"MENU.DAT\\X", dos_path_not_found},  // a file is no directory
        {"Q:\\MENU.DAT", dos_path_not_found}, // unmapped drive
        {"A<B.DAT", dos_path_not_found},
        {"A.B.C", dos_file_not_found},           // a second dot: no such file...
        {"A.B.C\\MENU.DAT", dos_path_not_found}, // ...or no such directory
        {"...\\MENU.DAT", 0},                    // more dots than two go up like ".."
        {"", dos_path_not_found},
        {"GAMES", dos_access_denied}, // a directory cannot be opened as a file
        {"C:", dos_access_denied},    // the current directory of C:
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(try_open(c.path), c.error) << c.path;
    EXPECT_EQ(read_all("menu.dat"), "hello");
    Handle h;
    EXPECT_EQ(open_file("MENU.DAT", 3, h), dos_invalid_access); // no such access mode
}

TEST_F(SimFiles, CreateTruncatesAndNamesNewEntriesInUpperCase) {
    Handle h = 0;
    uint16_t done = 0;
    ASSERT_EQ(create_file("new.txt", h), 0);
    EXPECT_EQ(write_file(h, "abc", 3, done), 0);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(close_file(h), 0);
    EXPECT_TRUE(dir.exists("c/NEW.TXT"));
    EXPECT_FALSE(dir.exists("c/new.txt"));

    // An existing entry keeps its host name and loses its contents.
    ASSERT_EQ(create_file("MENU.DAT", h), 0);
    EXPECT_EQ(close_file(h), 0);
    EXPECT_EQ(dir.read("c/Menu.dat"), "");
    EXPECT_FALSE(dir.exists("c/MENU.DAT"));

    const PathCase cases[] = {
        {"GAMES", 5}, {"NOPE\\X.TXT", 3}, {"*.TXT", 3}, {"C:\\", 3}, {"Q:X.TXT", 3},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(create_file(c.path, h), c.error) << c.path;
}

TEST_F(SimFiles, OpenKeepsContentsAndWriteOfZeroBytesSetsTheEnd) {
    Handle h = 0;
    uint16_t done = 0;
    ASSERT_EQ(open_file("README", open_read_write, h), 0);
    EXPECT_EQ(write_file(h, "NO", 2, done), 0);
    EXPECT_EQ(dir.read("c/README"), "NO extension");
    // Truncate at the position...
    EXPECT_EQ(seek_file(h, 5), 0);
    EXPECT_EQ(write_file(h, "", 0, done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(dir.read("c/README"), "NO ex");
    // ...or grow the file up to it.
    EXPECT_EQ(seek_file(h, 8), 0);
    EXPECT_EQ(write_file(h, "", 0, done), 0);
    EXPECT_EQ(dir.read("c/README").size(), 8u);
    // Reading past the end gives a short count and no error.
    char buf[16];
    EXPECT_EQ(seek_file(h, 6), 0);
    EXPECT_EQ(read_file(h, buf, sizeof buf, done), 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(read_file(h, buf, sizeof buf, done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(close_file(h), 0);
}

TEST_F(SimFiles, HandlesCheckAccessAndValidity) {
    Handle r = 0, w = 0;
    uint16_t done = 7;
    char buf[4];
    ASSERT_EQ(open_file("MENU.DAT", open_read, r), 0);
    ASSERT_EQ(open_file("README", open_write, w), 0);
    EXPECT_EQ(write_file(r, "x", 1, done), dos_access_denied);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(read_file(w, buf, 1, done), dos_access_denied);
    EXPECT_EQ(close_file(r), 0);
    EXPECT_EQ(close_file(r), dos_invalid_handle);
    EXPECT_EQ(read_file(r, buf, 1, done), dos_invalid_handle);
    EXPECT_EQ(seek_file(99, 0), dos_invalid_handle);
    EXPECT_EQ(write_file(200, "x", 1, done), dos_invalid_handle);
    EXPECT_EQ(close_file(w), 0);
}

TEST_F(SimFiles, TwentyHandlesWithFiveStandardOnes) {
    std::vector<Handle> open;
    for (int i = 0; i < 15; ++i) {
        Handle h = 0;
        ASSERT_EQ(open_file("MENU.DAT", open_read, h), 0) << i;
        open.push_back(h);
    }
    EXPECT_EQ(open.front(), 5);
    EXPECT_EQ(open.back(), 19);
    Handle h = 0;
    EXPECT_EQ(open_file("MENU.DAT", open_read, h), dos_too_many_files);
    EXPECT_EQ(create_file("OTHER.TXT", h), dos_too_many_files);
    EXPECT_FALSE(dir.exists("c/OTHER.TXT")); // nothing is created when no handle is free
    // The lowest free number is handed out again.
    EXPECT_EQ(close_file(open[3]), 0);
    EXPECT_EQ(open_file("MENU.DAT", open_read, h), 0);
    EXPECT_EQ(h, open[3]);
}

TEST_F(SimFiles, DirectoriesPerDriveAndTheirErrors) {
    EXPECT_EQ(current_drive(), 2);
    EXPECT_EQ(cwd(0), "");
    EXPECT_EQ(change_dir("games"), 0);
    EXPECT_EQ(cwd(0), "GAMES");
    EXPECT_EQ(cwd(3), "GAMES");
    EXPECT_EQ(read_all("CHESS.EXE"), "MZ");
    EXPECT_EQ(read_all("..\\MENU.DAT"), "hello");

    EXPECT_EQ(make_dir("D:\\SUB"), 0);
    EXPECT_TRUE(dir.exists("d/SUB"));
    EXPECT_EQ(change_dir("D:SUB"), 0); // another drive's directory; the current drive stays
    EXPECT_EQ(current_drive(), 2);
    EXPECT_EQ(cwd(4), "SUB");
    EXPECT_EQ(cwd(0), "GAMES");
    Handle h = 0;
    ASSERT_EQ(create_file("D:FILE.TXT", h), 0); // relative to D:'s own directory
    EXPECT_EQ(close_file(h), 0);
    EXPECT_TRUE(dir.exists("d/SUB/FILE.TXT"));
    EXPECT_EQ(cwd(5), "error 15");
    EXPECT_EQ(cwd(30), "error 15");

    const PathCase chdir_cases[] = {
        {"\\NOPE", 3},    {"\\MENU.DAT", 3}, {"Q:\\", 3},
        {"\\GAM*", 3},    {"", 3},           {"C:", 3}, // a bare drive fails in DOSBox and DOSBox-X
        {"\\GAMES\\", 3}, // so does a trailing backslash below the root
    };
    for (const PathCase& c : chdir_cases)
        EXPECT_EQ(change_dir(c.path), c.error) << c.path;
    EXPECT_EQ(cwd(0), "GAMES"); // failed changes leave it alone
    EXPECT_EQ(change_dir("C:\\"), 0);
    EXPECT_EQ(cwd(0), "");

    const PathCase mkdir_cases[] = {
        {"games", 5},    // an existing directory
        {"MENU.DAT", 3}, // a file in the way
        {"C:\\", 3},     {"NEWDIR\\", 3}, {"NOPE\\SUB", 3}, {"NEW*", 3},
    };
    for (const PathCase& c : mkdir_cases)
        EXPECT_EQ(make_dir(c.path), c.error) << c.path;
}

TEST_F(SimFiles, CurrentDirectoryStaysWithinDosLimit) {
    std::string path;
    for (int level = 0; level < 7; ++level) { // 7 x 8 characters and 6 backslashes: 62
        path += (level ? "\\" : "\\") + std::string(8, char('A' + level));
        ASSERT_EQ(make_dir(path.c_str()), 0) << path;
    }
    EXPECT_EQ(change_dir(path.c_str()), 0);
    EXPECT_EQ(make_dir((path + "\\TOODEEP").c_str()), dos_path_not_found);
}

TEST_F(SimFiles, FindFirstHonoursTheDirectoryAttribute) {
    struct Case {
        const char* path;
        uint16_t attributes;
        uint16_t error;
        uint8_t attr;
    };
    const Case cases[] = {
        {"GAMES", attr_directory, 0, 0x10},
        {"games", attr_directory, 0, 0x10},
        {"GAMES", 0, dos_no_more_files, 0}, // directories only when asked for
        {"MENU.DAT", 0, 0, 0x20},
        {"MENU.DAT", attr_directory, 0, 0x20},
        {"*.DAT", 0, 0, 0x20},
        {"M???.*", 0, 0, 0x20},
        {"GAMES\\*.*", attr_directory, 0, 0x10}, // "." comes first
        {"GAMES\\*.*", 0, 0, 0x20},
        {"GAMES\\*.COM", 0, dos_no_more_files, 0},
        {"GAMES\\", attr_directory, dos_no_more_files, 0}, // an empty name matches nothing
        {"C:\\", attr_directory, dos_no_more_files, 0},
        {"LONGFI*.*", 0, dos_no_more_files, 0},
        {"NOPE\\*.*", 0, dos_path_not_found, 0},
        {"Q:\\*.*", 0, dos_path_not_found, 0},
    };
    for (const Case& c : cases) {
        uint8_t attr = 0xEE;
        EXPECT_EQ(find_first(c.path, c.attributes, attr), c.error) << c.path;
        if (c.error == 0) {
            EXPECT_EQ(attr, c.attr) << c.path;
        }
    }
}

// The host's owner write bit is DOS's read-only attribute, whoever runs the
// tests (root included, for whom access() would allow every write).
TEST_F(SimFiles, HostWriteBitIsTheReadOnlyAttribute) {
    dir.write("c/LOCKED.TXT", "keep");
    std::filesystem::permissions(dir.at("c/LOCKED.TXT"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    Handle h = 0;
    EXPECT_EQ(open_file("LOCKED.TXT", open_write, h), dos_access_denied);
    EXPECT_EQ(open_file("LOCKED.TXT", open_read_write, h), dos_access_denied);
    EXPECT_EQ(create_file("LOCKED.TXT", h), dos_access_denied);
    EXPECT_EQ(delete_file("LOCKED.TXT"), dos_access_denied);
    EXPECT_EQ(read_all("LOCKED.TXT"), "keep");
    uint8_t attr = 0;
    ASSERT_EQ(find_first("LOCKED.TXT", 0, attr), 0);
    EXPECT_EQ(attr, 0x21);
    // A writable file next to it is untouched by the rule.
    EXPECT_EQ(open_file("MENU.DAT", open_write, h), 0);
    EXPECT_EQ(close_file(h), 0);
}

// Free space is whole clusters, as on DOS: a file takes a cluster for its
// first byte, grows inside its last cluster for nothing, and a full disk
// gives a short count without an error.
TEST_F(SimFiles, FullDriveCountsWholeClusters) {
    config.free_bytes = {{'D', 2 * 2048 + 100}}; // two clusters of the default size
    sim::reset(config);
    Handle a = 0, b = 0;
    uint16_t done = 0;
    const std::string block(3000, 'x');
    ASSERT_EQ(create_file("D:\\A.DAT", a), 0);
    EXPECT_EQ(write_file(a, block.data(), 1, done), 0);
    EXPECT_EQ(done, 1);
    ASSERT_EQ(create_file("D:\\B.DAT", b), 0);
    EXPECT_EQ(write_file(b, block.data(), 3000, done), 0);
    EXPECT_EQ(done, 2048); // the one cluster left
    EXPECT_EQ(write_file(b, block.data(), 10, done), 0);
    EXPECT_EQ(done, 0);
    // A's cluster still has room; past it there is none.
    EXPECT_EQ(write_file(a, block.data(), 2047, done), 0);
    EXPECT_EQ(done, 2047);
    EXPECT_EQ(write_file(a, block.data(), 1, done), 0);
    EXPECT_EQ(done, 0);
    // Rewriting bytes that exist takes no space.
    EXPECT_EQ(seek_file(a, 0), 0);
    EXPECT_EQ(write_file(a, block.data(), 2048, done), 0);
    EXPECT_EQ(done, 2048);
    EXPECT_EQ(close_file(b), 0);
    // Deleting B gives its cluster back, to A.
    EXPECT_EQ(delete_file("D:\\B.DAT"), 0);
    EXPECT_FALSE(dir.exists("d/B.DAT"));
    EXPECT_EQ(write_file(a, block.data(), 3000, done), 0);
    EXPECT_EQ(done, 2048);
    EXPECT_EQ(close_file(a), 0);
    EXPECT_EQ(dir.read("d/A.DAT").size(), 4096u);
    // Emptying by create gives the space back; other drives are unlimited.
    ASSERT_EQ(create_file("D:\\A.DAT", a), 0);
    EXPECT_EQ(write_file(a, block.data(), 3000, done), 0);
    EXPECT_EQ(done, 3000);
    EXPECT_EQ(close_file(a), 0);
    ASSERT_EQ(create_file("C:\\FREE.DAT", a), 0);
    EXPECT_EQ(write_file(a, block.data(), 3000, done), 0);
    EXPECT_EQ(done, 3000);
    EXPECT_EQ(close_file(a), 0);
}

TEST_F(SimFiles, ClusterSizeIsPerDrive) {
    config.free_bytes = {{'C', 1024}, {'D', 1024}};
    config.cluster_bytes = {{'C', 512}};
    sim::reset(config);
    Handle h = 0;
    uint16_t done = 0;
    const std::string block(1024, 'y');
    ASSERT_EQ(create_file("C:\\SMALL.DAT", h), 0);
    EXPECT_EQ(write_file(h, block.data(), 1024, done), 0);
    EXPECT_EQ(done, 1024);
    EXPECT_EQ(close_file(h), 0);
    // 1,024 bytes are less than one cluster of 2,048: nothing fits on D:.
    ASSERT_EQ(create_file("D:\\NONE.DAT", h), 0);
    EXPECT_EQ(write_file(h, block.data(), 1, done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(close_file(h), 0);
}

TEST_F(SimFiles, DeleteErrors) {
    EXPECT_EQ(delete_file("C:\\NOPE.DAT"), dos_file_not_found);
    EXPECT_EQ(delete_file("C:\\GAMES"), dos_access_denied);
    EXPECT_EQ(delete_file("C:\\NODIR\\X.DAT"), dos_path_not_found);
    EXPECT_EQ(delete_file("C:\\GAMES\\CHESS.EXE"), 0);
    EXPECT_FALSE(dir.exists("c/games/chess.exe"));
}

TEST_F(SimFiles, FarTransfersUseModelledMemory) {
    uint16_t seg = 0;
    ASSERT_EQ(allocate_paragraphs(16, seg), 0);
    Handle h = 0;
    uint16_t done = 0;
    ASSERT_EQ(open_file("MENU.DAT", open_read, h), 0);
    EXPECT_EQ(read_file_far(h, seg, 0, 100, done), 0);
    EXPECT_EQ(done, 5);
    EXPECT_EQ(close_file(h), 0);
    ASSERT_EQ(create_file("COPY.DAT", h), 0);
    EXPECT_EQ(write_file_far(h, seg, 1, 4, done), 0);
    EXPECT_EQ(close_file(h), 0);
    EXPECT_EQ(dir.read("c/COPY.DAT"), "ello");
}

TEST_F(SimFiles, StartDirectoryAndDrivesAreChecked) {
    config.directory = "\\GAMES";
    sim::reset(config);
    EXPECT_EQ(cwd(0), "GAMES");

    sim::Config bad = config;
    bad.directory = "\\NOPE";
    EXPECT_THROW(sim::reset(bad), std::runtime_error);
    bad = config;
    bad.drives['E'] = dir.at("missing");
    EXPECT_THROW(sim::reset(bad), std::runtime_error);
    bad = config;
    bad.drive = 'E';
    EXPECT_THROW(sim::reset(bad), std::runtime_error);
}

} // namespace
