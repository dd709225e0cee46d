// The in-memory backend and the studio's calls built for the host, with the
// program's parts on that backend instead of the sim, so that AddressSanitizer
// and UBSan watch the code the WebAssembly module runs (WebAssembly itself
// notices no stray access inside its memory).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/mem/machine.hpp"
#include "platform/process.hpp"
#include "studio.hpp"

using namespace platform;

namespace {

std::vector<uint8_t> bytes_of(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> demo_file(const char* name) {
    std::ifstream in(std::string(KVX_SOURCE_DIR) + "/demo/drive/MENU/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void add(const std::string& name, const std::vector<uint8_t>& data) {
    std::string message;
    ASSERT_EQ(studio::add_file(name, data.data(), uint32_t(data.size()), message), 0) << message;
}

// A font whose every glyph is a distinct pattern, so that text shows.
void set_test_font() {
    std::vector<uint8_t> font(mem::font_bytes);
    for (size_t i = 0; i < font.size(); ++i)
        font[i] = uint8_t(i * 37 + (i >> 4));
    std::string message;
    ASSERT_EQ(studio::set_font(font.data(), uint32_t(font.size()), message), 0) << message;
}

std::vector<uint8_t> frame() {
    std::vector<uint8_t> f(studio::frame_bytes);
    EXPECT_TRUE(studio::frame_rgba(f.data()));
    return f;
}

// The rows of the frame where a and b differ.
std::vector<int> rows_differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<int> rows;
    const size_t row = 640 * 4;
    for (int y = 0; y < 480; ++y)
        if (!std::equal(a.begin() + long(y * row), a.begin() + long((y + 1) * row),
                        b.begin() + long(y * row)))
            rows.push_back(y);
    return rows;
}

class StudioHost : public ::testing::Test {
  protected:
    void SetUp() override {
        studio::clear_files();
        set_test_font();
        add("MENU.DAT", demo_file("MENU.DAT"));
        add("TOOLS.DAT", demo_file("TOOLS.DAT"));
    }
    std::string message;
};

// Moving the highlight redraws the cell it leaves and the one it takes:
// the rest of the screen is as with the highlight on the first item. The
// demo menu's two rows of items are pixel rows 64..79 and 80..95.
TEST_F(StudioHost, MovingTheHighlightRedrawsOnlyTwoCells) {
    ASSERT_EQ(studio::draw_menu("MENU.DAT", 1, message), 0) << message;
    const std::vector<uint8_t> first = frame();
    for (int item = 2; item <= 6; ++item) {
        ASSERT_EQ(studio::draw_menu("MENU.DAT", item, message), 0) << message;
        bool first_row = false, second_row = false;
        for (int y : rows_differing(first, frame())) {
            EXPECT_TRUE(y >= 64 && y <= 95) << "item " << item << ", row " << y;
            (y < 80 ? first_row : second_row) = true;
        }
        EXPECT_TRUE(first_row) << "item " << item;
        EXPECT_EQ(second_row, item > 3) << "item " << item;
    }
}

// Menus at the edges of what the reader takes: a full grid with the
// longest title and names, and command fields larger than the pool.
TEST_F(StudioHost, MenusAtTheReadersLimits) {
    std::string full = std::string(255, 'T') + "\r\n";
    for (int i = 1; i <= 75; ++i)
        full += std::string(40, char('A' + i % 26)) + "\r\necho " + std::to_string(i) + "\r\n";
    add("FULL.DAT", bytes_of(full));
    for (int item : {1, 38, 75}) {
        EXPECT_EQ(studio::draw_menu("FULL.DAT", item, message), 0) << message;
        EXPECT_FALSE(rows_differing(std::vector<uint8_t>(studio::frame_bytes), frame()).empty());
    }
    EXPECT_EQ(studio::draw_menu("FULL.DAT", 76, message), studio::no_such_item);

    std::string huge = "Huge\r\n";
    for (int i = 1; i <= 3; ++i)
        huge += "Item\r\n\"" + std::string(30000, 'x') + "\"\r\n";
    add("HUGE.DAT", bytes_of(huge));
    EXPECT_EQ(studio::draw_menu("HUGE.DAT", 1, message), 7);
    EXPECT_NE(message.find("HUGE.DAT:"), std::string::npos) << message;
    std::vector<uint8_t> untouched(studio::frame_bytes, 0xAB);
    EXPECT_FALSE(studio::frame_rgba(untouched.data()));
    EXPECT_EQ(untouched[0], 0xAB);

    std::string json;
    EXPECT_EQ(studio::check_menu("HUGE.DAT", false, json), 1);
    EXPECT_NE(json.find("\"stop_error\":7"), std::string::npos) << json;
}

// The moves, clicks and choices on the drawn menu stay on its items at
// every size the reader allows, and a check between them changes nothing.
TEST_F(StudioHost, MovesAndChoicesStayOnTheItems) {
    bool chosen = false;
    std::string target;
    EXPECT_EQ(studio::draw_menu("NOSUCH.DAT", 1, message), 53);
    EXPECT_EQ(studio::press_arrow(studio::arrow_down), studio::no_menu);
    EXPECT_EQ(studio::click(100, 70, chosen), studio::no_menu);
    EXPECT_EQ(studio::choose(0, target), studio::no_menu);

    for (int items : {1, 2, 3, 4, 74, 75}) {
        std::string menu = "Menu\r\n";
        for (int i = 1; i <= items; ++i)
            menu +=
                "Item " + std::to_string(i) + "\r\n" +
                (i % 2 ? "echo " + std::to_string(i) : "korvanix m" + std::to_string(i) + ".dat") +
                "\r\n";
        add("SIZED.DAT", bytes_of(menu));
        ASSERT_EQ(studio::draw_menu("SIZED.DAT", items, message), 0) << message;
        for (int32_t arrow = studio::arrow_up; arrow <= studio::arrow_left; ++arrow) {
            for (int step = 0; step < 80; ++step) {
                const int32_t item = studio::press_arrow(arrow);
                ASSERT_GE(item, 1) << items << " items, arrow " << arrow;
                ASSERT_LE(item, items) << items << " items, arrow " << arrow;
            }
        }
        std::string json;
        // Switch items name menus the disk lacks: errors from two items on.
        EXPECT_EQ(studio::check_menu("SIZED.DAT", false, json), items >= 2 ? 1 : 0) << json;
        EXPECT_EQ(studio::choose(items, target),
                  items % 2 ? studio::choice_launch : studio::choice_switch);
        EXPECT_EQ(target, items % 2 ? "echo " + std::to_string(items)
                                    : "m" + std::to_string(items) + ".dat");
        EXPECT_EQ(studio::choose(items + 1, target), studio::no_such_item);
        EXPECT_EQ(studio::choose(-1, target), studio::no_such_item);
        for (int32_t x : {-70000, -1, 640, 70000}) {
            const int32_t before = studio::press_arrow(0);
            EXPECT_EQ(studio::click(x, 70, chosen), before);
            EXPECT_FALSE(chosen);
        }
    }
}

// The fixed copy of files the reader would stop on, or that exceed the
// command pool, comes out whole.
TEST_F(StudioHost, FixTakesAnyBytes) {
    std::vector<uint8_t> fixed;
    std::string json;
    std::string huge = "Huge\n";
    for (int i = 1; i <= 3; ++i)
        huge += "Item, one\n" + std::string(30000, 'x') + ",y\n";
    const std::string odd("Odd\r\n\x1a\r\n\"open\r\n\xc3\r\n\xff\xfe", 20);
    for (const std::string& bytes : {huge, odd, std::string()}) {
        add("ANY.DAT", bytes_of(bytes));
        EXPECT_EQ(studio::fix_menu("ANY.DAT", fixed, json, message), 0) << message;
        EXPECT_GE(fixed.size(), bytes.size() > 0 ? 1u : 0u);
        EXPECT_EQ(json.rfind("{\"findings\":[", 0), 0u) << json;
    }
    EXPECT_NE(studio::fix_menu("NOSUCH.DAT", fixed, json, message), 0);
    EXPECT_TRUE(fixed.empty());
}

// The disk: one read-only folder, found regardless of case, DOS's errors.
TEST_F(StudioHost, DiskAnswersAsDos) {
    mem::boot();
    struct Case {
        const char* path;
        uint16_t error;
    };
    const Case opens[] = {
        {"MENU.DAT", 0},   {"c:\\menu.dat", 0},       {"\\Tools.Dat", 0},   {"C:MENU.DAT", 0},
        {"NOSUCH.DAT", 2}, {"C:\\MENU\\MENU.DAT", 3}, {"D:\\MENU.DAT", 15}, {"", 2},
        {"C:\\", 2},
    };
    for (const Case& c : opens) {
        Handle h = 0;
        const uint16_t e = open_file(c.path, open_read, h);
        EXPECT_EQ(e, c.error) << c.path;
        if (e == 0) {
            EXPECT_EQ(close_file(h), 0);
        }
    }

    Handle h = 0;
    EXPECT_EQ(open_file("MENU.DAT", open_read_write, h), 5);
    EXPECT_EQ(create_file("NEW.DAT", h), 5);
    EXPECT_EQ(delete_file("MENU.DAT"), 5);
    EXPECT_EQ(delete_file("NOSUCH.DAT"), 2);
    EXPECT_EQ(make_dir("C:\\SUB"), 5);
    EXPECT_EQ(change_dir("C:\\"), 0);
    EXPECT_EQ(change_dir("C:\\SUB"), 3);
    uint8_t attr = 0;
    EXPECT_EQ(find_first("C:\\MENU.DAT", attr_directory, attr), 0);
    EXPECT_EQ(attr & 0x01, 0x01); // read-only
    EXPECT_EQ(find_first("C:\\NOSUCH.DAT", 0, attr), 18);
    char dir[65] = "?";
    EXPECT_EQ(get_current_dir(0, dir), 0);
    EXPECT_STREQ(dir, "");
    EXPECT_EQ(current_drive(), 2);

    // Reads from where the last stopped, a seek anywhere, nothing past the end.
    const std::vector<uint8_t> menu = demo_file("MENU.DAT");
    ASSERT_EQ(open_file("menu.dat", open_read, h), 0);
    uint8_t buf[8];
    uint16_t done = 0;
    EXPECT_EQ(read_file(h, buf, 4, done), 0);
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(std::equal(buf, buf + 4, menu.begin()));
    EXPECT_EQ(write_file(h, buf, 4, done), 5);
    EXPECT_EQ(seek_file(h, uint32_t(menu.size() - 2)), 0);
    EXPECT_EQ(read_file(h, buf, 8, done), 0);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(seek_file(h, uint32_t(menu.size() + 100)), 0);
    EXPECT_EQ(read_file_far(h, 0x3000, 0xFFFE, 8, done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(close_file(h), 0);
    EXPECT_EQ(close_file(h), 6);
    EXPECT_EQ(read_file(h, buf, 1, done), 6);

    // Fifteen handles, as DOS gives a program.
    std::vector<Handle> open;
    uint16_t e = 0;
    while ((e = open_file("MENU.DAT", open_read, h)) == 0)
        open.push_back(h);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(open.size(), size_t(mem::max_handles));
    for (Handle o : open)
        EXPECT_EQ(close_file(o), 0);
}

// Blocks go first fit between the program and display memory; a freed one
// is reused, and allocate_up_to takes the largest gap.
TEST_F(StudioHost, MemoryBlocksFirstFit) {
    mem::boot();
    uint16_t a = 0, b = 0, c = 0, got = 0;
    ASSERT_EQ(allocate_paragraphs(0x1000, a), 0);
    ASSERT_EQ(allocate_paragraphs(0x1000, b), 0);
    EXPECT_EQ(a, mem::free_from);
    EXPECT_EQ(b, a + 0x1000);
    EXPECT_EQ(free_paragraphs(a), 0);
    EXPECT_EQ(free_paragraphs(a), 9);
    ASSERT_EQ(allocate_paragraphs(0x800, c), 0);
    EXPECT_EQ(c, a);
    ASSERT_EQ(allocate_up_to(0xFFFF, c, got), 0);
    EXPECT_EQ(c, b + 0x1000);
    EXPECT_EQ(got, mem::memory_top - c);
    EXPECT_EQ(allocate_paragraphs(0x801, c), 8);
    EXPECT_EQ(allocate_up_to(0x10, c, got), 0);
    EXPECT_EQ(got, 0x10); // the 0x800 paragraphs left before b
}

} // namespace

// ---- menus for a dropped folder -----------------------------------------

struct DropEntry {
    const char* path;
    bool folder;
    uint32_t size;
    const char* head;
};

int32_t drop(const std::vector<DropEntry>& entries, std::string& message) {
    studio::clear_dropped();
    for (const DropEntry& e : entries) {
        const std::string head = e.head ? e.head : "";
        const int32_t r = studio::add_dropped(e.path, e.folder, e.size,
                                              reinterpret_cast<const uint8_t*>(head.data()),
                                              uint32_t(head.size()), message);
        if (r) return r;
    }
    return 0;
}

std::string file_of(const studio::ScanSet& set, const std::string& name) {
    for (const auto& f : set.files)
        if (f.first == name) return f.second;
    return "";
}

// The browser lists a folder in any order and without the folders a file
// chooser leaves out; names DOS cannot see are reported, hidden ones not.
TEST_F(StudioHost, DroppedFolderBecomesMenusAtItsPlace) {
    const std::vector<DropEntry> entries = {
        {"Games/keen4/FILE_ID.DIZ", false, 40, "Commander Keen 4: Secret of the Oracle\r\n"},
        {"Games/DOOM/SETUP.EXE", false, 900, nullptr},
        {"Games/Long Name/X.EXE", false, 10, nullptr},
        {"Games/.cache/Y.EXE", false, 10, nullptr},
        {"Games/keen4/KEEN4E.EXE", false, 100, nullptr},
        {"Games/DOOM/DOOM.EXE", false, 10, nullptr},
        {"Games", true, 0, nullptr},
    };
    struct Case {
        const char* place;
        const char* expected_place;
        const char* menu;
    };
    const Case cases[] = {
        {"", "C:\\GAMES",
         "  Games  \r\nCommander Keen 4\r\nC:^CD \\GAMES\\KEEN4^KEEN4E\r\nDoom\r\nC:^CD "
         "\\GAMES\\DOOM^DOOM\r\n"},
        {" d:\\dos\\games\\ ", "D:\\DOS\\GAMES",
         "  Games  \r\nCommander Keen 4\r\nD:^CD \\DOS\\GAMES\\KEEN4^KEEN4E\r\nDoom\r\nD:^CD "
         "\\DOS\\GAMES\\DOOM^DOOM\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        ASSERT_EQ(drop(entries, message), 0) << message;
        studio::ScanSet set;
        EXPECT_EQ(studio::scan_dropped(c.place, set, message), 1) << message;
        EXPECT_EQ(set.status, 1);
        EXPECT_EQ(set.place, c.expected_place);
        ASSERT_EQ(set.files.size(), 1u);
        EXPECT_EQ(file_of(set, "MENU.DAT"), c.menu);
        ASSERT_EQ(set.lines.size(), 3u);
        EXPECT_EQ(set.lines[0],
                  std::string(c.expected_place) +
                      "\\Long Name: warning: not an 8.3 name: DOS cannot see it; left out");
        EXPECT_EQ(set.lines[1], "MENU.DAT: 2 items: 2 programs, 0 switch items");
        EXPECT_EQ(set.lines[2], "3 folders, 2 programs, 1 menu written, 1 warning");
    }
}

TEST_F(StudioHost, RefusedDropsSayWhy) {
    struct Case {
        std::vector<DropEntry> entries;
        const char* place;
        int32_t code; // of the add that fails, else of the scan
        const char* says;
    };
    const Case cases[] = {
        {{}, "", studio::bad_argument, "nothing was dropped"},
        {{{"A/X.EXE", false, 1, nullptr}, {"B/Y.EXE", false, 1, nullptr}},
         "",
         studio::bad_argument,
         "drop one folder at a time"},
        {{{"A/../X.EXE", false, 1, nullptr}}, "", studio::bad_argument, "not a path inside"},
        {{{"A//X.EXE", false, 1, nullptr}}, "", studio::bad_argument, "not a path inside"},
        {{{"A/X\\Y.EXE", false, 1, nullptr}}, "", studio::bad_argument, "not a path inside"},
        {{{"My Games/X.EXE", false, 1, nullptr}}, "", studio::bad_name, "say where the folder is"},
        {{{"A/X.EXE", false, 1, nullptr}}, "GAMES", studio::bad_name, "not a DOS folder"},
        {{{"A/X.EXE", false, 1, nullptr}}, "C:GAMES", studio::bad_name, "not a DOS folder"},
        {{{"A/X.EXE", false, 1, nullptr}}, "1:\\GAMES", studio::bad_name, "not a DOS folder"},
        {{{"A/X.EXE", false, 1, nullptr}}, "C:\\MY GAMES", studio::bad_name, "not a DOS folder"},
        {{{"A/X.EXE", false, 1, nullptr}}, "C:\\A\\\\B", studio::bad_name, "not a DOS folder"},
        {{{"A/B/INSTALL.EXE", false, 1, nullptr}, {"A/README.TXT", false, 1, nullptr}},
         "",
         2,
         "no programs found"},
    };
    for (const Case& c : cases) {
        message.clear();
        studio::ScanSet set;
        int32_t r = drop(c.entries, message);
        if (r == 0) r = studio::scan_dropped(c.place, set, message);
        SCOPED_TRACE(c.says);
        EXPECT_EQ(r, c.code);
        std::string said = message;
        for (const std::string& line : set.lines)
            said += line + "\n";
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_TRUE(set.files.empty());
    }
}
