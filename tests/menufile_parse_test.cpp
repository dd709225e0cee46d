// The menu definition format, fed from memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_sim_support.hpp"
#include "menufile/menu_file.hpp"
#include "shell/errors.hpp"
#include "shell/program_state.hpp"

namespace {

using kvx::g;
using menutest::command_at;
using menutest::parse;

std::string name_at(int column, int row) {
    return std::string(g.menuname[column][row].data, g.menuname[column][row].len);
}

struct Item {
    std::string name;
    std::string command; // as in the file's field, without the appended blank
};

struct LoadCase {
    const char* label;
    std::string data;
    std::string title;
    int totalx, totaly;
    std::vector<Item> items;
};

class MenuParse : public testing::TestWithParam<LoadCase> {
  protected:
    void SetUp() override { g = kvx::ProgramState{}; }
};

TEST_P(MenuParse, LoadsTitleItemsAndGridSize) {
    const LoadCase& c = GetParam();
    ASSERT_EQ(parse(c.data), 0);
    EXPECT_EQ(std::string(g.title.data, g.title.len), c.title);
    EXPECT_EQ(g.totalgames, static_cast<int>(c.items.size()));
    EXPECT_EQ(g.totalx, c.totalx);
    EXPECT_EQ(g.totaly, c.totaly);
    for (int k = 1; k <= kvx::max_items; ++k) {
        int column = (k - 1) % 3 + 1, row = (k - 1) / 3 + 1;
        SCOPED_TRACE("item " + std::to_string(k));
        if (k <= static_cast<int>(c.items.size())) {
            const Item& item = c.items[k - 1];
            EXPECT_EQ(g.command_pos[column][row], 1);
            EXPECT_TRUE(g.name_present[column][row]);
            EXPECT_EQ(name_at(column, row), item.name);
            EXPECT_EQ(command_at(column, row), item.command + " ");
        } else {
            EXPECT_EQ(g.command_pos[column][row], 0);
        }
    }
}

const std::string crlf = "\r\n";

std::string items_file(int n) {
    std::string s = "Many" + crlf;
    for (int k = 1; k <= n; ++k)
        s += "N" + std::to_string(k) + crlf + "c" + std::to_string(k) + crlf;
    return s;
}

std::vector<Item> items_list(int n) {
    std::vector<Item> v;
    for (int k = 1; k <= n; ++k)
        v.push_back({"N" + std::to_string(k), "c" + std::to_string(k)});
    return v;
}

const std::string long200(200, 'w');
const std::string high_bytes = "\x80\x81\xe0\xff\xb0 caf\x82";

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuParse,
    testing::Values(
        LoadCase{"example",
                 "Main menu\r\nEditor\r\ncd \\edit^edit.exe\r\nMore programs\r\nkorvanix "
                 "second.dat\r\nDisk check\r\nchkdsk c:\r\n",
                 "Main menu",
                 3,
                 1,
                 {{"Editor", "cd \\edit^edit.exe"},
                  {"More programs", "korvanix second.dat"},
                  {"Disk check", "chkdsk c:"}}},
        LoadCase{"title_then_empty_line", "Only a title\r\n\r\n", "Only a title", 3, 0, {}},
        LoadCase{"title_keeps_commas_and_quotes",
                 "A, \"quoted\" title\r\n\r\n",
                 "A, \"quoted\" title",
                 3,
                 0,
                 {}},
        LoadCase{"empty_lines_after_last_field",
                 "T\r\nA\r\na \r\nB\r\nb \r\n\r\n\r\n\r\n",
                 "T",
                 2,
                 2,
                 {{"A", "a "}, {"B", "b "}}},
        LoadCase{"comma_ends_unquoted_field",
                 "T\r\nCopy\r\ncopy a,b\r\nnext\r\n",
                 "T",
                 2,
                 2,
                 {{"Copy", "copy a"}, {"b", "next"}}},
        LoadCase{"quotes_keep_comma",
                 "T\r\nCopy\r\n\"copy a,b\"\r\nB\r\nb\r\n",
                 "T",
                 2,
                 2,
                 {{"Copy", "copy a,b"}, {"B", "b"}}},
        LoadCase{"quoted_field_spans_lines",
                 "T\r\nA\r\n  \"one\r\ntwo\"  \t\n\n,B\r\nb\r\n",
                 "T",
                 2,
                 2,
                 {{"A", "one\r\ntwo"}, {"B", "b"}}},
        LoadCase{"text_after_closing_quote_is_next_name",
                 "T\r\nA\r\n\"x\"  rest\r\nb\r\n",
                 "T",
                 2,
                 2,
                 {{"A", "x"}, {"rest", "b"}}},
        LoadCase{
            "unclosed_quote_runs_to_end", "T\r\nA\r\n\"x^y\r\nz", "T", 1, 1, {{"A", "x^y\r\nz"}}},
        LoadCase{"trailing_blanks_kept_leading_skipped",
                 "T\r\nA\r\n   edit  \r\n",
                 "T",
                 1,
                 1,
                 {{"A", "edit  "}}},
        LoadCase{"blank_name_is_an_item", "T\r\n   \r\nx\r\n", "T", 1, 1, {{"   ", "x"}}},
        LoadCase{"empty_field", "T\r\nA\r\n\r\nB\r\nb\r\n", "T", 2, 2, {{"A", ""}, {"B", "b"}}},
        LoadCase{"four_items_end_of_file", items_file(4), "Many", 1, 2, items_list(4)},
        LoadCase{"four_items_empty_line", items_file(4) + crlf, "Many", 1, 2, items_list(4)},
        LoadCase{"three_items_empty_line", items_file(3) + crlf, "Many", 3, 1, items_list(3)},
        LoadCase{"five_items_empty_line", items_file(5) + crlf, "Many", 2, 2, items_list(5)},
        LoadCase{"one_item", items_file(1), "Many", 1, 1, items_list(1)},
        LoadCase{"seventy_five_items", items_file(75), "Many", 3, 25, items_list(75)},
        // Item 76 has no command field: reading it would fail, so the rest
        // of the file is never read.
        LoadCase{"rest_after_75_not_read", items_file(75) + "Extra" + crlf, "Many", 3, 25,
                 items_list(75)},
        LoadCase{"ctrl_z_after_field_ends_data",
                 "T\r\nA\r\na\r\n\x1a"
                 "B\r\nb\r\n",
                 "T",
                 1,
                 1,
                 {{"A", "a"}}},
        LoadCase{"ctrl_z_inside_field",
                 "T\r\nA\r\nab\x1a"
                 "cd\r\nB\r\nb\r\n",
                 "T",
                 1,
                 1,
                 {{"A", "ab"}}},
        LoadCase{
            "lone_lf_kept_in_name", "T\nX\r\nA\nB\r\ncmd\r\n", "T\nX", 1, 1, {{"A\nB", "cmd"}}},
        LoadCase{
            "tabs_and_lf_dropped_unquoted", "T\r\nA\r\nc\td\ne\t\r\n", "T", 1, 1, {{"A", "cde"}}},
        LoadCase{"cr_without_lf", "T\rA\rcmd\rB\rb", "T", 2, 2, {{"A", "cmd"}, {"B", "b"}}},
        LoadCase{"long_lines",
                 long200 + crlf + long200 + crlf + long200 + crlf,
                 long200,
                 1,
                 1,
                 {{std::string(20, 'w'), long200}}},
        LoadCase{"codes_above_127",
                 high_bytes + crlf + high_bytes + crlf + high_bytes + crlf,
                 high_bytes,
                 1,
                 1,
                 {{high_bytes, high_bytes}}},
        LoadCase{"no_final_line_end", "T\r\nA\r\nedit", "T", 1, 1, {{"A", "edit"}}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.label); });

struct ErrorCase {
    const char* label;
    std::string data;
};

class MenuParseError : public testing::TestWithParam<ErrorCase> {};

TEST_P(MenuParseError, InputPastEnd) {
    g = kvx::ProgramState{};
    EXPECT_EQ(parse(GetParam().data), kvx::error_input_past_end);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuParseError,
                         testing::Values(ErrorCase{"empty", ""},
                                         ErrorCase{"ctrl_z_only", "\x1a"
                                                                  "T\r\n\r\n"},
                                         ErrorCase{"title_without_line_end", "Title"},
                                         ErrorCase{"title_only", "Title\r\n"},
                                         ErrorCase{"name_without_field", "T\r\nA\r\nedit\r\nB\r\n"},
                                         ErrorCase{"name_without_line_end", "T\r\nA\r\nedit\r\nB"},
                                         ErrorCase{"blanks_instead_of_field", "T\r\nA\r\n    "},
                                         ErrorCase{"ctrl_z_after_name", "T\r\nA\r\n\x1a"
                                                                        "edit\r\n"}),
                         [](const testing::TestParamInfo<ErrorCase>& info) {
                             return std::string(info.param.label);
                         });

// A full menu with fields of n characters, each quoted so that its size
// is exact: n + 1 bytes of pool an item with the appended blank.
std::string full_menu(size_t n) {
    std::string data = "T\r\n";
    for (int k = 0; k < kvx::max_items; ++k)
        data +=
            "N\r\n\"" + std::string(n - 1, 'a' + k % 26) + std::string(1, '0' + k % 10) + "\"\r\n";
    return data;
}

TEST(MenuParsePool, FieldsFillThePoolToItsLastByte) {
    struct Case {
        uint16_t pool;
        size_t field;
        uint16_t error;
        uint32_t needed;
    };
    const Case cases[] = {
        {kvx::command_pool_size, 255, 0, 75 * 256},              // far beyond the old 8 KiB
        {75 * 201, 200, 0, 75 * 201},                            // exactly full
        {75 * 201 - 1, 200, kvx::error_out_of_memory, 75 * 201}, // one byte short
        {kvx::command_pool_size, 873, kvx::error_out_of_memory, 75 * 874}, // over the largest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pool " + std::to_string(c.pool) + ", fields of " + std::to_string(c.field));
        g = kvx::ProgramState{};
        menutest::give_pool(c.pool);
        EXPECT_EQ(parse(full_menu(c.field)), c.error);
        EXPECT_EQ(g.command_bytes_needed, c.needed);
        if (c.error) continue;
        EXPECT_EQ(g.totalgames, 75);
        const std::string last = command_at(3, 25);
        ASSERT_EQ(last.size(), c.field + 1);
        EXPECT_EQ(last.substr(last.size() - 3), "w4 ");
    }
}

TEST(MenuParseReload, SmallerMenuKeepsOldNamesButNoOldItems) {
    g = kvx::ProgramState{};
    ASSERT_EQ(parse(items_file(6)), 0);
    ASSERT_EQ(parse("Two\r\nP\r\np\r\nQ\r\nq\r\n"), 0);
    EXPECT_EQ(g.totalgames, 2);
    EXPECT_EQ(name_at(1, 1), "P");
    EXPECT_EQ(command_at(2, 1), "q ");
    // Cells the new file did not reach keep their names, as the layout
    // expects, but are no items any more and refer to no command.
    EXPECT_EQ(name_at(3, 2), "N6");
    EXPECT_EQ(g.command_pos[3][1], 0);
    EXPECT_EQ(g.command_pos[3][2], 0);
    EXPECT_EQ(command_at(3, 2), "");
}

TEST(MenuParseReload, EmptyNameLineClearsItsCell) {
    g = kvx::ProgramState{};
    ASSERT_EQ(parse(items_file(6)), 0);
    ASSERT_EQ(parse("T\r\nP\r\np\r\n\r\n"), 0);
    EXPECT_FALSE(g.name_present[2][1]);
    EXPECT_TRUE(g.name_present[3][1]); // beyond the end: untouched
    EXPECT_EQ(g.totalgames, 1);
}

TEST(Vertboxes, RectanglesOfNamedCells) {
    g = kvx::ProgramState{};
    ASSERT_EQ(parse(items_file(4)), 0);
    g.xpos[1] = 9;
    g.xpos[2] = 31;
    g.xpos[3] = 54;
    g.vertpos = 3;
    g.vertmenu[2][2][1] = 77; // no item there: left as it was
    kvx::vertboxes();
    const int16_t expect[4][4] = {
        {64, 224, 64, 80}, {240, 400, 64, 80}, {424, 584, 64, 80}, {64, 224, 80, 96}};
    const int cells[4][2] = {{1, 1}, {2, 1}, {3, 1}, {1, 2}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(g.vertmenu[cells[i][0]][cells[i][1]][k + 1], expect[i][k])
                << "cell " << i << " corner " << k + 1;
    EXPECT_EQ(g.vertmenu[2][2][1], 77);
    EXPECT_EQ(g.vertmenu[3][2][2], 0);
}

TEST(Vertboxes, LastRowOfAFullGrid) {
    g = kvx::ProgramState{};
    ASSERT_EQ(parse(items_file(75)), 0);
    g.xpos[1] = 9;
    g.xpos[2] = 31;
    g.xpos[3] = 54;
    g.vertpos = 3;
    kvx::vertboxes();
    EXPECT_EQ(g.vertmenu[3][25][1], 424);
    EXPECT_EQ(g.vertmenu[3][25][3], 448);
    EXPECT_EQ(g.vertmenu[3][25][4], 464);
}

} // namespace
