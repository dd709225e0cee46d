// The scanner's core on trees held in memory: which program a folder gets,
// the names and commands, depth, sections, the split at 75 with its links
// back, --update, files in the way and failed writes. Every set it writes
// must pass the checker's strict mode and read back through the program's
// reader on the simulated PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "gfxtext/gfxtext.hpp"
#include "menuscan_support.hpp"
#include "menuscreen/menu_screen.hpp"

namespace {

using scantest::Items;
using scantest::read_back;
using scantest::scan;
using scantest::strict_findings;

struct File {
    const char* path; // below C:\GAMES
    uint32_t size;
    const char* contents;
};

kvx::MemoryFolders tree_of(const std::vector<File>& files) {
    kvx::MemoryFolders tree;
    tree.add_folder("C:\\GAMES");
    for (const File& f : files) {
        const std::string path = std::string("C:\\GAMES\\") + f.path;
        if (path.back() == '\\')
            tree.add_folder(path.substr(0, path.size() - 1));
        else
            tree.add_file(path, f.size, f.contents ? f.contents : "");
    }
    return tree;
}

void expect_sound(const kvx::MemoryStore& store) {
    EXPECT_EQ(strict_findings(store), std::vector<std::string>());
}

TEST(ScanPick, OneItemPerFolder) {
    struct Case {
        const char* what;
        std::vector<File> files;
        Items expected; // MENU.DAT as the program reads it
        bool all = false;
    };
    const Case cases[] = {
        {"named like its folder beats the largest",
         {{"DOOM\\DOOM.EXE", 10, nullptr}, {"DOOM\\BIG.EXE", 900, nullptr}},
         {{"Doom", "C:^CD \\GAMES\\DOOM^DOOM"}}},
        {"named in FILE_ID.DIZ beats the largest; the DIZ names the item",
         {{"SQ\\RUN.EXE", 10, nullptr},
          {"SQ\\BIG.EXE", 900, nullptr},
          {"SQ\\FILE_ID.DIZ", 40, "Space Quest\r\nType RUN to start.\r\n"}},
         {{"Space Quest", "C:^CD \\GAMES\\SQ^RUN"}}},
        {"the largest .EXE, a .COM only without one",
         {{"X\\A.EXE", 100, nullptr}, {"X\\B.EXE", 200, nullptr}, {"X\\C.COM", 900, nullptr}},
         {{"X", "C:^CD \\GAMES\\X^B"}}},
        {"installers and set-up programs are skipped",
         {{"KEEN\\INSTALL.EXE", 900, nullptr},
          {"KEEN\\SETSOUND.EXE", 900, nullptr},
          {"KEEN\\UNINSTAL.EXE", 900, nullptr},
          {"KEEN\\K4.EXE", 10, nullptr}},
         {{"Keen", "C:^CD \\GAMES\\KEEN^K4"}}},
        {"a folder of installers gets no item, a viewer alone gets one",
         {{"A\\SETUP.EXE", 10, nullptr},
          {"A\\CONFIG.EXE", 10, nullptr},
          {"MAG\\README.COM", 10, nullptr},
          {"B\\HELP.EXE", 10, nullptr},
          {"B\\INSTALL.EXE", 10, nullptr}},
         {{"Mag", "C:^CD \\GAMES\\MAG^README"}}},
        {"--all lists what the rules skip",
         {{"A\\SETUP.EXE", 10, nullptr}},
         {{"A", "C:^CD \\GAMES\\A^SETUP"}},
         true},
        {"a batch file is called, so the restart line after it runs",
         {{"BATGAME\\GO.BAT", 10, nullptr}},
         {{"Batgame", "C:^CD \\GAMES\\BATGAME^CALL GO"}}},
        {"the extension where another program shares the name",
         {{"X\\GAME.EXE", 100, nullptr}, {"X\\GAME.COM", 10, nullptr}},
         {{"X", "C:^CD \\GAMES\\X^GAME.EXE"}}},
        {"names: title case, a long DIZ line cut at a word, UTF-8 as code page 437, repeats",
         {{"MY_GAME\\P.EXE", 1, nullptr},
          {"KEEN4\\K.EXE", 1, nullptr},
          {"KEEN4\\FILE_ID.DIZ", 1, "  Commander Keen 4: Secret of the Oracle\r\n"},
          {"LONG\\L.EXE", 1, nullptr},
          {"LONG\\FILE_ID.DIZ", 1, "Abcdefghijklmnopqrstuvwxyz\n"},
          {"CAFE\\C.EXE", 1, nullptr},
          {"CAFE\\FILE_ID.DIZ", 1, "Caf\xC3\xA9 \t Racer"},
          {"D1\\D.EXE", 1, nullptr},
          {"D1\\FILE_ID.DIZ", 1, "Doom"},
          {"D2\\D.EXE", 1, nullptr},
          {"D2\\FILE_ID.DIZ", 1, "DOOM"}},
         {{"Abcdefghijklmnopqrst", "C:^CD \\GAMES\\LONG^L"},
          {"Caf\x82 Racer", "C:^CD \\GAMES\\CAFE^C"},
          {"Commander Keen 4", "C:^CD \\GAMES\\KEEN4^K"},
          {"Doom", "C:^CD \\GAMES\\D1^D"},
          {"DOOM (2)", "C:^CD \\GAMES\\D2^D"},
          {"My Game", "C:^CD \\GAMES\\MY_GAME^P"}}},
        {"the folder scanned is an item of its own too",
         {{"GO.EXE", 1, nullptr}, {"SUB\\S.EXE", 1, nullptr}},
         {{"Games", "C:^CD \\GAMES^GO"}, {"Sub", "C:^CD \\GAMES\\SUB^S"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kvx::MemoryFolders tree = tree_of(c.files);
        kvx::MemoryStore store;
        kvx::ScanOptions options;
        options.all = c.all;
        const scantest::Scan s = scan(tree, store, {"C:\\GAMES"}, options);
        ASSERT_EQ(s.result.status, 0) << (s.findings.empty() ? "" : s.findings[0]);
        EXPECT_EQ(read_back(store, "MENU.DAT").items, c.expected);
        expect_sound(store);
    }
}

// The mark of a menu the scanner wrote, two blanks each side of the title,
// draws nothing: the program centres the title with them.
TEST(ScanMark, TitleBlanksDrawTheSameScreen) {
    std::vector<std::vector<uint8_t>> screens;
    for (const char* title : {"Games", "  Games  ", "  Sierra On-Line  "}) {
        menutest::Drive drive;
        kvx::g = kvx::ProgramState{};
        sim::reset(drive.config());
        kvx::set_graphics_mode();
        kvx::getfont();
        menutest::load_menu(menutest::menu_text(4, title));
        kvx::build_menu_screen();
        std::vector<uint8_t> planes;
        for (int p = 0; p < 4; ++p)
            planes.insert(planes.end(), sim::plane(p), sim::plane(p) + 38400);
        screens.push_back(planes);
        kvx::g.command_pool_bytes = 0;
    }
    EXPECT_TRUE(screens[0] == screens[1]);
    EXPECT_FALSE(screens[0] == screens[2]); // the comparison sees a title
    const std::string marked = "  Games  ";
    EXPECT_TRUE(kvx::has_scan_mark(marked.data(), static_cast<unsigned>(marked.size())));
    for (const char* plain : {"Games", " Games ", "   Games  ", "  Games", "    "})
        EXPECT_FALSE(kvx::has_scan_mark(plain, static_cast<unsigned>(std::string(plain).size())))
            << plain;
}

TEST(ScanPick, NoProgramsWritesNothing) {
    kvx::MemoryFolders tree =
        tree_of({{"A\\INSTALL.EXE", 1, nullptr}, {"B\\README.TXT", 1, nullptr}});
    kvx::MemoryStore store;
    const scantest::Scan s = scan(tree, store);
    EXPECT_EQ(s.result.status, 2);
    EXPECT_TRUE(s.found("no programs found")) << s.findings.size();
    EXPECT_TRUE(store.files.empty());
}

TEST(ScanWalk, DepthCountsBelowEachFolder) {
    kvx::MemoryFolders tree = tree_of({{"A\\A.EXE", 1, nullptr},
                                       {"B\\C\\D\\D.EXE", 1, nullptr},
                                       {"B\\C\\D\\E\\E.EXE", 1, nullptr}});
    for (unsigned depth : {0u, 1u, 3u, 4u}) {
        kvx::MemoryStore store;
        kvx::ScanOptions options;
        options.depth = depth;
        const scantest::Scan s = scan(tree, store, {"C:\\GAMES"}, options);
        if (depth == 0) {
            EXPECT_EQ(s.result.status, 2); // GAMES itself holds no program
            continue;
        }
        std::set<std::string> names;
        for (const auto& i : read_back(store, "MENU.DAT").items)
            names.insert(i.first);
        // D's parent C holds no program but a program folder: a section.
        const std::set<std::string> expected = depth == 1   ? std::set<std::string>{"A"}
                                               : depth == 3 ? std::set<std::string>{"A", "C"}
                                                            : std::set<std::string>{"A", "C", "E"};
        EXPECT_EQ(names, expected) << "depth " << depth;
        expect_sound(store);
    }
}

TEST(ScanSections, FolderOfProgramFoldersLinksBack) {
    kvx::MemoryFolders tree = tree_of({{"DOOM\\DOOM.EXE", 1, nullptr},
                                       {"SIERRA\\KQ1\\SIERRA.COM", 1, nullptr},
                                       {"SIERRA\\KQ2\\KQ2.EXE", 1, nullptr},
                                       {"SIERRA\\FILE_ID.DIZ", 1, "Sierra On-Line"}});
    kvx::MemoryStore store;
    kvx::ScanOptions options;
    options.title = "  My games ";
    const scantest::Scan s = scan(tree, store, {"C:\\GAMES"}, options);
    ASSERT_EQ(s.result.status, 0);
    const scantest::Menu main = read_back(store, "MENU.DAT");
    EXPECT_EQ(main.title, "  My games  ");
    EXPECT_EQ(main.items, (Items{{"Doom", "C:^CD \\GAMES\\DOOM^DOOM"},
                                 {"Sierra On-Line", "KORVANIX SIERRA.DAT"}}));
    const scantest::Menu section = read_back(store, "SIERRA.DAT");
    EXPECT_EQ(section.title, "  Sierra On-Line  ");
    EXPECT_EQ(section.items, (Items{{"Kq1", "C:^CD \\GAMES\\SIERRA\\KQ1^SIERRA"},
                                    {"Kq2", "C:^CD \\GAMES\\SIERRA\\KQ2^KQ2"},
                                    {"<< Back", "KORVANIX MENU.DAT"}}));
    EXPECT_EQ(s.menus, (std::vector<std::string>{"SIERRA.DAT: 2 programs, 1 links",
                                                 "MENU.DAT: 1 programs, 1 links"}));
    expect_sound(store);
}

// n program folders G001.. directly in C:\GAMES, and m in a section SECT.
kvx::MemoryFolders numbered(unsigned n, unsigned m) {
    kvx::MemoryFolders tree;
    tree.add_folder("C:\\GAMES");
    char name[40];
    for (unsigned i = 1; i <= n; ++i) {
        std::snprintf(name, sizeof name, "C:\\GAMES\\G%03u\\RUN.EXE", i);
        tree.add_file(name, 1);
    }
    for (unsigned i = 1; i <= m; ++i) {
        std::snprintf(name, sizeof name, "C:\\GAMES\\SECT\\%c%03u\\RUN.EXE", 'A' + i % 26, i);
        tree.add_file(name, 1);
    }
    return tree;
}

TEST(ScanSplit, SeventyFiveFitOneMenuAndMoreAreSplitWithLinksBack) {
    struct Case {
        unsigned top, section;
        std::vector<std::string> menus; // files and their programs/links, in writing order
        unsigned lists;                 // folders listed
    };
    const Case cases[] = {
        // Counted, then filled: every folder listed twice.
        {75, 0, {"MENU.DAT: 75 programs, 0 links"}, 2 * 76},
        // However many menus the top is split into, it is walked twice: the
        // menus after the first are filled from the scratch file.
        {76,
         0,
         {"MENU2.DAT: 74 programs, 1 links", "MENU3.DAT: 2 programs, 1 links",
          "MENU.DAT: 0 programs, 2 links"},
         2 * 77},
        {200,
         0,
         {"MENU2.DAT: 74 programs, 1 links", "MENU3.DAT: 74 programs, 1 links",
          "MENU4.DAT: 52 programs, 1 links", "MENU.DAT: 0 programs, 3 links"},
         2 * 201},
        // Each menu of a section lists the section again.
        {10,
         80,
         {"SECT.DAT: 74 programs, 1 links", "SECT2.DAT: 6 programs, 1 links",
          "MENU.DAT: 10 programs, 2 links"},
         92 + 2 * 81 + 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top + c.section);
        kvx::MemoryFolders tree = numbered(c.top, c.section);
        kvx::MemoryStore store;
        const scantest::Scan s = scan(tree, store);
        ASSERT_EQ(s.result.status, 0) << (s.findings.empty() ? "" : s.findings[0]);
        EXPECT_EQ(s.menus, c.menus);
        EXPECT_EQ(tree.lists, c.lists);
        EXPECT_EQ(store.scratch_bytes != 0, c.top > 75);
        // Every program once, each part linked from MENU.DAT and back.
        std::multiset<std::string> commands;
        const scantest::Menu main = read_back(store, "MENU.DAT");
        for (const auto& item : main.items) {
            if (item.second.rfind("KORVANIX ", 0) != 0) {
                commands.insert(item.second);
                continue;
            }
            const scantest::Menu part = read_back(store, item.second.substr(9));
            ASSERT_FALSE(part.items.empty());
            EXPECT_LE(part.items.size(), 75u);
            EXPECT_EQ(part.items.back(),
                      (std::pair<std::string, std::string>{"<< Back", "KORVANIX MENU.DAT"}));
            for (size_t i = 0; i + 1 < part.items.size(); ++i)
                commands.insert(part.items[i].second);
        }
        EXPECT_EQ(commands.size(), c.top + c.section);
        EXPECT_EQ(std::set<std::string>(commands.begin(), commands.end()).size(), commands.size());
        expect_sound(store);
    }
}

TEST(ScanSplit, PartsAreNamedByTheirLetters) {
    kvx::MemoryFolders tree = numbered(0, 80);
    kvx::MemoryStore store;
    ASSERT_EQ(scan(tree, store).result.status, 0);
    const Items main = read_back(store, "MENU.DAT").items;
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0], (std::pair<std::string, std::string>{"Sect A-X", "KORVANIX SECT.DAT"}));
    EXPECT_EQ(main[1], (std::pair<std::string, std::string>{"Sect Y-Z", "KORVANIX SECT2.DAT"}));
}

TEST(ScanSplit, TooBigACollectionIsRefusedClearly) {
    // 40,000 program folders in 40 sections of 1,000 need 560 menus, more
    // than the first can link.
    kvx::MemoryFolders tree;
    tree.add_folder("C:\\GAMES");
    char name[40];
    for (unsigned i = 0; i < 40000; ++i) {
        std::snprintf(name, sizeof name, "C:\\GAMES\\D%02u\\G%04u\\R.EXE", i / 1000, i % 1000);
        tree.add_file(name, 1);
    }
    kvx::MemoryStore store;
    const scantest::Scan s = scan(tree, store);
    EXPECT_EQ(s.result.status, 2);
    EXPECT_EQ(s.result.programs, 40000u);
    EXPECT_TRUE(s.found("C:\\GAMES: error: the collection needs 560 menus")) << s.findings[0];
    EXPECT_TRUE(store.files.empty());
}

TEST(ScanUpdate, KeepsEditedItemsAddsNewOnesDropsGoneOnes) {
    kvx::MemoryFolders tree = tree_of({{"DOOM\\DOOM.EXE", 1, nullptr},
                                       {"KEEN\\KEEN.EXE", 1, nullptr},
                                       {"QUAKE\\QUAKE.EXE", 1, nullptr}});
    kvx::MemoryStore store;
    ASSERT_EQ(scan(tree, store).result.status, 0);
    // The author renames Doom and gives it an option with a comma (so the
    // field is quoted), gives Quake a command too long to keep, and Keen
    // goes from the disk.
    std::string& menu = store.files["MENU.DAT"];
    const auto edit = [&](const std::string& from, const std::string& to) {
        ASSERT_NE(menu.find(from), std::string::npos) << menu;
        menu.replace(menu.find(from), from.size(), to);
    };
    edit("Doom\r\nC:^CD \\GAMES\\DOOM^DOOM\r\n",
         "The Doom\r\n\"C:^CD \\GAMES\\DOOM^DOOM -config a,b\"\r\n");
    edit("Quake\r\nC:^CD \\GAMES\\QUAKE^QUAKE\r\n",
         "Quake 1\r\nC:^CD \\GAMES\\QUAKE^QUAKE" + std::string(90, 'x') + "\r\n");
    kvx::MemoryFolders later = tree_of({{"DOOM\\DOOM.EXE", 1, nullptr},
                                        {"QUAKE\\QUAKE.EXE", 1, nullptr},
                                        {"ZAP\\ZAP.EXE", 1, nullptr}});
    kvx::ScanOptions options;
    options.update = true;
    const scantest::Scan s = scan(later, store, {"C:\\GAMES"}, options);
    ASSERT_EQ(s.result.status, 0);
    // Each item keeps the place its folder's own name gives it.
    EXPECT_EQ(read_back(store, "MENU.DAT").items,
              (Items{{"The Doom", "C:^CD \\GAMES\\DOOM^DOOM -config a,b"},
                     {"Quake 1", "C:^CD \\GAMES\\QUAKE^QUAKE"},
                     {"Zap", "C:^CD \\GAMES\\ZAP^ZAP"}}));
    EXPECT_EQ(s.result.dropped, 1u);
    EXPECT_TRUE(s.found("MENU.DAT: note: item 2 \"Keen\" is dropped"));
    EXPECT_TRUE(s.found("MENU.DAT: note: the command of item 3 is longer than 96"));
    expect_sound(store);
    // Without --update the scan starts afresh.
    ASSERT_EQ(scan(later, store).result.status, 0);
    EXPECT_EQ(read_back(store, "MENU.DAT").items[0].first, "Doom");
}

TEST(ScanTargets, AMenuTheScannerDidNotWriteIsKept) {
    kvx::MemoryFolders tree =
        tree_of({{"DOOM\\DOOM.EXE", 1, nullptr}, {"SIERRA\\KQ1\\KQ1.EXE", 1, nullptr}});
    const std::string mine = "Main menu\r\nEditor\r\ncd \\edit^edit.exe\r\n";
    for (const char* foreign : {"MENU.DAT", "SIERRA.DAT"}) {
        kvx::MemoryStore store;
        store.files[foreign] = mine;
        const scantest::Scan s = scan(tree, store);
        EXPECT_EQ(s.result.status, 2);
        EXPECT_TRUE(s.found(std::string(foreign) + ": error: was not written by the scanner"));
        EXPECT_EQ(store.files.size(), 1u) << "nothing else written";
        EXPECT_EQ(store.files[foreign], mine);

        kvx::ScanOptions options;
        options.force = true;
        EXPECT_EQ(scan(tree, store, {"C:\\GAMES"}, options).result.status, 0);
        EXPECT_NE(store.files[foreign], mine);
        expect_sound(store);
    }
}

TEST(ScanTargets, AFailedWriteKeepsTheEarlierSet) {
    kvx::MemoryFolders tree =
        tree_of({{"DOOM\\DOOM.EXE", 1, nullptr}, {"SIERRA\\KQ1\\KQ1.EXE", 1, nullptr}});
    kvx::MemoryStore store;
    ASSERT_EQ(scan(tree, store).result.status, 0);
    const auto before = store.files;
    kvx::MemoryFolders bigger = tree_of({{"DOOM\\DOOM.EXE", 1, nullptr},
                                         {"KEEN\\KEEN.EXE", 1, nullptr},
                                         {"SIERRA\\KQ1\\KQ1.EXE", 1, nullptr}});
    // Full after the first menu of the set (room for it only), and read-only.
    for (bool read_only : {false, true}) {
        store.room = read_only ? static_cast<size_t>(-1) : before.at("SIERRA.DAT").size();
        store.read_only = read_only;
        const scantest::Scan s = scan(bigger, store);
        EXPECT_EQ(s.result.status, 2);
        EXPECT_TRUE(s.found("error: cannot be written")) << read_only;
        EXPECT_EQ(store.files, before);
    }
    // A first menu split in three needs the scratch file, which the full
    // disk has no room for either.
    kvx::MemoryFolders big = numbered(200, 0);
    store.read_only = false;
    store.room = 1000;
    const scantest::Scan s = scan(big, store);
    EXPECT_EQ(s.result.status, 2);
    EXPECT_TRUE(s.found("MENU2.DAT: error: cannot be written: there is no room for the scanner's"
                        " scratch file"));
    EXPECT_EQ(store.files, before);
}

TEST(ScanWalk, UnreadableFoldersAreReported) {
    kvx::MemoryFolders tree = tree_of({{"DOOM\\DOOM.EXE", 1, nullptr}, {"LOCKED\\", 0, nullptr}});
    tree.deny("C:\\GAMES\\LOCKED");
    kvx::MemoryStore store;
    const scantest::Scan s = scan(tree, store);
    EXPECT_EQ(s.result.status, 1);
    EXPECT_EQ(s.findings, (std::vector<std::string>{
                              "C:\\GAMES\\LOCKED: warning: cannot read this folder (DOS error 5):"
                              " what it holds is left out"}));
    EXPECT_EQ(read_back(store, "MENU.DAT").items.size(), 1u);

    kvx::MemoryStore none;
    const scantest::Scan missing = scan(tree, none, {"C:\\NOWHERE"});
    EXPECT_EQ(missing.result.status, 2);
    EXPECT_TRUE(missing.found("C:\\NOWHERE: error: cannot read this folder (DOS error 3)"));
    EXPECT_TRUE(none.files.empty());
}

} // namespace

// The buffer keeps the smallest items offered after its boundary, in
// order, whatever order they come in; equal items in the order they came.
// Names differ in case and repeat, so that folding and ties both count.
TEST(ScanMenuBuffer, KeepsTheSmallestInOrderWhateverTheyComeIn) {
    struct Case {
        unsigned offered, limit;
        int boundary; // index of the offered item used as the boundary, or -1
    };
    const Case cases[] = {{0, 74, -1},   {1, 1, -1},    {20, 75, -1}, {75, 75, -1}, {76, 75, -1},
                          {240, 74, -1}, {240, 74, 17}, {240, 5, 3},  {300, 1, 100}};
    static kvx::MenuBuffer buffer; // 9 KiB
    uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered * 1000 + c.limit);
        std::vector<kvx::ScanItem> offered(c.offered);
        for (unsigned i = 0; i < c.offered; ++i) {
            const char* stems[] = {"game ", "Game ", "GAME ", "Zork ", "alpha"};
            offered[i].name.assign(stems[next() % 5]);
            kvx::append_number(offered[i].name, next() % 40);
            offered[i].command.assign("C:^CD \\G^P");
            kvx::append_number(offered[i].command, next() % 3);
        }
        const kvx::ScanItem* after =
            c.boundary >= 0 ? &offered[static_cast<unsigned>(c.boundary)] : nullptr;
        std::vector<kvx::ScanItem> expected;
        for (const kvx::ScanItem& item : offered)
            if (!after || kvx::compare_items(item, *after) > 0) expected.push_back(item);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const kvx::ScanItem& a, const kvx::ScanItem& b) {
                             return kvx::compare_items(a, b) < 0;
                         });
        const bool dropped = expected.size() > c.limit;
        if (dropped) expected.resize(c.limit);

        buffer.reset(c.limit, after);
        for (const kvx::ScanItem& item : offered)
            buffer.offer(item);
        buffer.sort();
        ASSERT_EQ(buffer.count, expected.size());
        EXPECT_EQ(buffer.dropped, dropped);
        for (unsigned i = 0; i < buffer.count; ++i) {
            EXPECT_STREQ(buffer.items[i].name.c_str(), expected[i].name.c_str()) << i;
            EXPECT_STREQ(buffer.items[i].command.c_str(), expected[i].command.c_str()) << i;
        }
    }
}
