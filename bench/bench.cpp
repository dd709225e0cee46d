// BENCH.COM: times the drawing layer and the menu screen on a DOS machine,
// each case against rep stosw of the same number of VGA bytes over the same
// repetitions, and writes the table to BENCH.TXT and the text screen.
//
// Optional argument: the least number of ticks a measurement takes
// (default 37, about 2 s).
#include <stdint.h>

#include "gfxtext/gfxtext.hpp"
#include "launch/launch.hpp"
#include "measure.hpp"
#include "menuscreen/boxes.hpp"
#include "menuscreen/menu_screen.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"
#include "report.hpp"
#include "saver/screen_file.hpp"
#include "shell/errors.hpp"
#include "shell/main_flow.hpp"
#include "shell/program_state.hpp"
#include "title/title.hpp"

namespace bench {

namespace {

using kvx::g;

constexpr uint32_t default_min_ticks = 37;

// The menu panel's frame as the menu screen draws it: 620 x 440 pixels.
constexpr int panel_x1 = 10, panel_y1 = 30, panel_x2 = 629, panel_y2 = 469;
// The area the title box saves and puts back.
constexpr int title_x1 = 152, title_y1 = 112, title_x2 = 480, title_y2 = 304;

// Bytes of the rows of a rectangle: what a fill of it covers.
constexpr uint32_t rect_bytes(int x1, int y1, int x2, int y2) {
    return uint32_t((x2 >> 3) - (x1 >> 3) + 1) * uint32_t(y2 - y1 + 1);
}

// One drawn cell of a menu item: 16 rows of 20 bytes.
constexpr uint32_t cell_bytes = 16 * kvx::name_width;

// ---- the synthetic menu ---------------------------------------------------

void put_two_digits(char* at, int v) {
    at[0] = char('0' + v / 10);
    at[1] = char('0' + v % 10);
}

// 75 items, "Program 01" .. "Program 75", the width of the bar and less.
void load_menu() {
    g.title.assign("Benchmark menu with seventy-five programs");
    char name[] = "Program 00 of menu";
    for (int r = 1; r <= kvx::grid_rows; ++r) {
        for (int c = 1; c <= kvx::grid_columns; ++c) {
            put_two_digits(name + 8, 3 * (r - 1) + c);
            g.menuname[c][r].assign(name);
            g.name_present[c][r] = true;
        }
    }
    g.totalgames = kvx::max_items;
    g.totalx = kvx::grid_columns;
    g.totaly = kvx::grid_rows;
}

// ---- the cases --------------------------------------------------------------

void run_clear(uint32_t) {
    platform::clear_screen();
}

void run_panel_box(uint32_t rep) {
    platform::draw_filled_box(panel_x1, panel_y1, panel_x2, panel_y2, uint8_t(1 + (rep & 7)));
}

// A highlight-bar-sized box on no byte boundary.
constexpr int small_x1 = 13, small_y1 = 37, small_x2 = 172, small_y2 = 52;
void run_small_box(uint32_t rep) {
    platform::draw_filled_box(small_x1, small_y1, small_x2, small_y2, uint8_t(1 + (rep & 7)));
}

// The panel as the menu screen fills it: a black frame on colour 1. Each
// rep fills the inside with the colour the last one did not use.
void setup_flood() {
    kvx::clrscrn(1);
    platform::draw_box(panel_x1, panel_y1, panel_x2, panel_y2, 0);
}
void run_flood(uint32_t rep) {
    platform::flood_fill(panel_x2 - 4, panel_y2 - 4, (rep & 1) ? 1 : 9, 0);
}

// The title sweep's fan: 160 lines from the top edge to the bottom edge.
constexpr int fan_step = 4, fan_last = 636;
void run_fan(uint32_t) {
    for (int x = 0; x <= fan_last; x += fan_step)
        platform::draw_line(x, 0, platform::screen_width - 1 - x, platform::screen_height - 1, 9);
}

// The (row, byte) pairs a line walks through: what a line costs at least
// in VGA accesses. A mostly horizontal line covers a few bytes a row, a
// steep one a byte a row. Steps along the longer axis, the shorter one
// rounded halves up, as the drawing layer does.
uint32_t line_bytes(int x1, int y1, int x2, int y2) {
    int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    int n = dx > dy ? dx : dy;
    uint32_t count = 0;
    int last_row = -1, last_byte = -1;
    for (int i = 0; i <= n; ++i) {
        int x = x1, y = y1;
        if (n > 0) {
            x += sx * int((uint32_t(2 * i) * uint32_t(dx) + uint32_t(n)) / uint32_t(2 * n));
            y += sy * int((uint32_t(2 * i) * uint32_t(dy) + uint32_t(n)) / uint32_t(2 * n));
        }
        if (y != last_row || (x >> 3) != last_byte) {
            ++count;
            last_row = y;
            last_byte = x >> 3;
        }
    }
    return count;
}

uint32_t fan_bytes() {
    uint32_t total = 0;
    for (int x = 0; x <= fan_last; x += fan_step)
        total += line_bytes(x, 0, platform::screen_width - 1 - x, platform::screen_height - 1);
    return total;
}

// 75 item cells of 20 characters where the menu puts them.
void run_cprint(uint32_t rep) {
    static const int16_t columns[4] = {0, 9, 31, 54};
    static const char text[] = "Program 00 of menu  ";
    const uint8_t bc = (rep & 1) ? 6 : 9;
    for (int16_t r = 1; r <= kvx::grid_rows; ++r)
        for (int c = 1; c <= kvx::grid_columns; ++c)
            kvx::cprint(int16_t(r + 4), columns[c], 0, bc, text, kvx::name_width);
}

void run_getplanes(uint32_t) {
    for (int16_t p = 0; p < 4; ++p)
        kvx::getplane(p, g.display_segment);
}

void run_putplanes(uint32_t) {
    for (int16_t p = 0; p < 4; ++p)
        kvx::putplane(p, g.display_segment);
}

void run_menu_screen(uint32_t) {
    kvx::build_menu_screen();
}

// The bar moves down from the first item and back.
void setup_menu_screen() {
    kvx::build_menu_screen();
}
void run_highlight(uint32_t rep) {
    const int16_t from = (rep & 1) ? 2 : 1, to = (rep & 1) ? 1 : 2;
    kvx::show_menu(from, 1, 0, 9);
    kvx::show_menu(to, 1, 0, 6);
}

// show_title_box without its wait for a key or click.
void run_title_box(uint32_t) {
    (void)platform::save_rect(title_x1, title_y1, title_x2, title_y2,
                              g.display_segment); // fits DISPLAY
    kvx::titlebox();
    platform::restore_rect(g.display_segment);
}

// What the saver does to keep and give back the screen: Screen.Pic opened
// and reserved, four planes through DISPLAY into it and back.
void run_saver_file(uint32_t) {
    kvx::screen_file_open_reserve();
    kvx::screen_file_save();
    if (!kvx::screen_file_restore()) platform::fatal(1, "Screen.Pic did not read back");
}

// ---- the whole program --------------------------------------------------------

// Menu.dat beside BENCH.COM, where the start-up looks for it: the same 75
// items, each with two commands.
void write_menu_file() {
    platform::Handle h = 0;
    uint16_t err = platform::create_file("MENU.DAT", h);
    if (err) platform::fatal(err, "cannot create MENU.DAT");
    auto put = [&](const char* s, uint16_t n) {
        uint16_t done = 0;
        uint16_t e = platform::write_file(h, s, n, done);
        if (e || done != n)
            platform::fatal(e ? e : uint16_t(kvx::error_disk_full), "cannot write MENU.DAT");
    };
    static const char title[] = "Benchmark menu with seventy-five programs\r\n";
    put(title, sizeof title - 1);
    for (int k = 1; k <= kvx::max_items; ++k) {
        char item[] = "Program 00 of menu\r\ncd \\games\\prog00^prog00\r\n";
        put_two_digits(item + 8, k);
        put_two_digits(item + 34, k);
        put_two_digits(item + 41, k);
        put(item, sizeof item - 1);
    }
    err = platform::close_file(h);
    if (err) platform::fatal(err, "cannot write MENU.DAT");
}

// The command tail the start-up reads from the PSP.
void set_command_tail(const char* tail) {
    const uint16_t psp = platform::psp_segment();
    uint8_t n = 0;
    for (; tail[n]; ++n)
        platform::poke(psp, uint16_t(platform::psp_tail + n), uint8_t(tail[n]));
    platform::poke(psp, uint16_t(platform::psp_tail + n), '\r');
    platform::poke(psp, platform::psp_tail_length, n);
}

// The start-up as the batch file's last line runs it after a program:
// from the program's start to the menu on screen, with its half-second
// pause after the mode set. The start-up takes DISPLAY from DOS; each
// rep gives it back (this case runs after every case that needs it).
void setup_start() {
    write_menu_file();
    set_command_tail(" /SKIP.TITLE");
    // Given back so that the start-up finds it free; a refusal would show
    // as the start-up's error 7.
    (void)platform::free_paragraphs(g.display_segment);
}
void run_start(uint32_t) {
    kvx::start_to_menu();
    (void)platform::free_paragraphs(g.display_segment);
}

// From Enter on the first item to batch1.bat written and its name in the
// keyboard buffer; the buffer is emptied for the next rep by moving its
// head to its tail.
void run_hand_over(uint32_t) {
    kvx::write_launch();
    using platform::bda_kbd_head, platform::bda_kbd_tail, platform::bda_segment;
    platform::poke(bda_segment, bda_kbd_head, platform::peek(bda_segment, bda_kbd_tail));
    platform::poke(bda_segment, bda_kbd_head + 1, platform::peek(bda_segment, bda_kbd_tail + 1));
}

struct Case {
    const char* name;
    void (*setup)();
    void (*run)(uint32_t rep);
    uint32_t bytes; // 0: from fan_bytes
    uint16_t target_x100;
};

const Case cases[] = {
    {"clear screen", nullptr, run_clear,
     rect_bytes(0, 0, platform::screen_width - 1, platform::screen_height - 1), 150},
    {"filled box 620x440", nullptr, run_panel_box,
     rect_bytes(panel_x1, panel_y1, panel_x2, panel_y2), 150},
    {"filled box 160x16", nullptr, run_small_box,
     rect_bytes(small_x1, small_y1, small_x2, small_y2), 150},
    {"flood fill 620x440", setup_flood, run_flood,
     rect_bytes(panel_x1, panel_y1, panel_x2, panel_y2), 400},
    {"fan of 160 lines", nullptr, run_fan, 0, 1300},
    {"75 cprint cells of 20", nullptr, run_cprint, kvx::max_items* cell_bytes, 600},
    {"plane save x4", nullptr, run_getplanes, 4ul * platform::plane_bytes, 0},
    {"plane restore x4", nullptr, run_putplanes, 4ul * platform::plane_bytes, 0},
    {"menu screen, 75 items", nullptr, run_menu_screen,
     rect_bytes(0, 0, platform::screen_width - 1, platform::screen_height - 1), 1000},
    {"highlight move", setup_menu_screen, run_highlight, 2 * cell_bytes, 600},
    {"title box show+hide", setup_menu_screen, run_title_box,
     2 * rect_bytes(title_x1, title_y1, title_x2, title_y2), 0},
    {"saver save+restore+file", nullptr, run_saver_file, 8ul * platform::plane_bytes, 0},
    // Whole-program cases, held against one screen's bytes for scale only.
    {"start to menu", setup_start, run_start,
     rect_bytes(0, 0, platform::screen_width - 1, platform::screen_height - 1), 0},
    {"Enter to hand-over", nullptr, run_hand_over,
     rect_bytes(0, 0, platform::screen_width - 1, platform::screen_height - 1), 0},
};
constexpr int case_count = sizeof cases / sizeof cases[0];

Result results[case_count];
char report[4096];

// The number on the command line (PSP:80h), or the default.
uint32_t min_ticks_argument() {
    const uint16_t psp = platform::psp_segment();
    const uint8_t length = platform::peek(psp, platform::psp_tail_length);
    uint32_t v = 0;
    bool any = false;
    for (uint16_t i = 0; i < length; ++i) {
        char c = char(platform::peek(psp, uint16_t(platform::psp_tail + i)));
        if (c >= '0' && c <= '9' && v < 100000) {
            v = v * 10 + uint32_t(c - '0');
            any = true;
        }
    }
    return any && v > 0 ? v : default_min_ticks;
}

void write_report(const char* text, uint16_t n) {
    platform::Handle h = 0;
    uint16_t done = 0;
    uint16_t err = platform::create_file("BENCH.TXT", h);
    if (err) platform::fatal(err, "cannot create BENCH.TXT");
    err = platform::write_file(h, text, n, done);
    uint16_t close_err = platform::close_file(h);
    if (err || close_err || done != n)
        platform::fatal(err         ? err
                        : close_err ? close_err
                                    : uint16_t(kvx::error_disk_full),
                        "cannot write BENCH.TXT");
}

// The text mode writes CR and LF as glyphs: lines go one by one.
void show_on_screen(const char* text, uint16_t n) {
    uint16_t start = 0;
    for (uint16_t i = 0; i < n; ++i) {
        if (text[i] != '\n') continue;
        uint16_t end = i > start && text[i - 1] == '\r' ? uint16_t(i - 1) : i;
        platform::text_write(text + start, uint16_t(end - start));
        platform::text_newline();
        start = uint16_t(i + 1);
    }
}

} // namespace

void run() {
    const uint32_t min_ticks = min_ticks_argument();
    // As the program starts: the mouse driver reset too, so that drawing
    // that hides the pointer pays for it here as well.
    kvx::getfont();
    kvx::initalize_mouse();
    kvx::set_graphics_mode();
    uint16_t seg = 0;
    if (platform::allocate_paragraphs(kvx::display_paragraphs, seg) != 0)
        platform::fatal(platform::error_out_of_memory, "no memory for DISPLAY");
    g.display_segment = seg;
    load_menu();
    calibrate();

    for (int i = 0; i < case_count; ++i) {
        const Case& c = cases[i];
        Result& r = results[i];
        r.name = c.name;
        r.bytes = c.bytes ? c.bytes : fan_bytes();
        r.target_x100 = c.target_x100;
        if (c.setup) c.setup();
        r.run = time_case(c.run, min_ticks);
        r.raw = time_raw_write(r.bytes, r.run.reps, min_ticks);
    }

    // The launch left the scratch directory current; the table goes to
    // the root, where the start-up put us.
    // A failure leaves BENCH.TXT where the harness does not look: it shows there.
    (void)platform::change_dir("\\");
    uint16_t table_end = 0;
    uint16_t n = format_report(results, case_count, min_ticks, report, sizeof report, table_end);
    write_report(report, n);
    platform::set_video_mode(platform::mode_text);
    show_on_screen(report, table_end);
    platform::end_program(platform::EndKind::quit, 0);
}

} // namespace bench

// Called by the start-up code of the .COM.
extern "C" void program_main() {
    bench::run();
}
