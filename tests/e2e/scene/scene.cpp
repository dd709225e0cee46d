#include "scene.hpp"

#include <stdint.h>

#include "gfxtext/gfxtext.hpp"
#include "menuscreen/boxes.hpp"
#include "platform/graphics.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"

namespace {

template <unsigned N> void text_at(int x, int y, const char (&s)[N], uint8_t color) {
    kvx::printfont(int16_t(x), int16_t(y), s, N - 1, color);
}

template <unsigned N> void cells(int row, int col, uint8_t fc, uint8_t bc, const char (&s)[N]) {
    kvx::cprint(int16_t(row), int16_t(col), fc, bc, s, N - 1);
}

// Colour bands crossed by a 45-degree hatch in both directions: the
// hatch cells are closed only diagonally, a trap for a fill that would
// pass corners.
void background() {
    kvx::clrscrn(1);
    for (int i = 0; i < 12; ++i)
        platform::draw_filled_box(0, 40 * i, 639, 40 * i + 39, uint8_t(2 + i % 7));
    for (int x = -480; x < 640; x += 48) {
        platform::draw_line(x, 0, x + 479, 479, 8);
        platform::draw_line(x + 479, 0, x, 479, 8);
    }
}

// Lines from a centre in every octant, with odd slopes too.
void line_star() {
    static const int8_t ends[][2] = {
        {100, 0},  {100, 13},   {100, 37},   {100, 100},   {37, 100},   {13, 100},
        {0, 100},  {-13, 100},  {-37, 100},  {-100, 100},  {-100, 37},  {-100, 13},
        {-100, 0}, {-100, -13}, {-100, -37}, {-100, -100}, {-37, -100}, {-13, -100},
        {0, -100}, {13, -100},  {37, -100},  {100, -100},  {100, -37},  {100, -13},
    };
    const int cx = 150, cy = 150;
    for (unsigned i = 0; i < sizeof ends / sizeof ends[0]; ++i)
        platform::draw_line(cx, cy, cx + ends[i][0], cy + ends[i][1], uint8_t(i % 15 + 1));
}

void clipped_lines() {
    platform::draw_line(-200, 10, 700, 470, 14);
    platform::draw_line(600, -300, 200, 800, 13);
    platform::draw_line(-1000, -1000, 2000, 30, 15);
    platform::draw_line(30000, 479, -30000, 400, 11);
    platform::draw_line(-300, -5, 700, -1, 15); // nothing of it on the screen
    // A zigzag continued with line_to, out over the edges and back.
    platform::draw_line(20, 470, 40, 430, 0);
    platform::draw_line_to(60, 479, 0);
    platform::draw_line_to(80, 500, 0);
    platform::draw_line_to(100, 440, 0);
    platform::draw_line_to(-20, 445, 0);
    platform::draw_line_to(5, 475, 0);
}

void boxes_and_circles() {
    platform::draw_box(420, 40, 330, 100, 15); // corners in either order
    platform::draw_filled_box(560, 250, 520, 230, 6);
    platform::draw_box(-10, 330, 30, 500, 14);
    platform::draw_filled_box(610, 455, 700, 500, 13);
    platform::draw_circle(480, 130, 60, 12);
    platform::draw_circle(480, 130, 30, 11);
    platform::draw_circle(635, 5, 40, 15);
    platform::draw_circle(-10, 300, 50, 0);
    platform::draw_circle(320, 479, 25, 10);
    platform::draw_circle(500, 210, 0, 15);
}

void fills() {
    platform::flood_fill(370, 70, 4, 15); // box interior, over bands and hatch
    // A diamond of diagonal steps: the fill must stay inside it.
    platform::draw_line(560, 250, 610, 300, 0);
    platform::draw_line_to(560, 350, 0);
    platform::draw_line_to(510, 300, 0);
    platform::draw_line_to(560, 250, 0);
    platform::flood_fill(560, 300, 14, 0);
    platform::flood_fill(480, 130, 12, 12); // fill colour = border colour
    platform::flood_fill(300, 330, 15, 8);  // one hatch cell
    platform::flood_fill(15, 360, 9, 14);   // inside the box cut by the edges
}

// A panel in two halves filled as the menu fills its own: the right one
// in colours one plane apart (compared in one read), with a wall that
// makes corridors of two widths; the left one around an obstacle. Then an
// area saved, drawn over and put back, its edges inside bytes.
void panel_and_saved_area() {
    platform::draw_box(548, 50, 627, 226, 0);
    platform::draw_line(577, 50, 577, 226, 0);
    platform::draw_line(612, 120, 612, 226, 0);
    platform::draw_line(552, 190, 570, 190, 0);
    platform::flood_fill(620, 220, 1, 0);
    platform::flood_fill(560, 60, 9, 0);
    uint16_t seg = 0;
    if (platform::allocate_paragraphs(uint16_t((8 + 4ul * 95 * 13 + 15) / 16), seg) != 0) return;
    (void)platform::save_rect(37, 45, 129, 139, seg); // the block above is its size
    platform::draw_filled_box(30, 40, 140, 150, 14);
    platform::draw_line(30, 40, 140, 150, 0);
    platform::restore_rect(seg);
    (void)platform::free_paragraphs(seg); // ours: a refusal only keeps it to the end
}

void buttons() {
    kvx::drawbutton(1, 7, 0, 0, 10, 380, 60, 420);
    kvx::drawbutton(2, 7, 0, 0, 70, 380, 120, 420);
    kvx::drawbutton(3, 7, 5, 4, 130, 380, 190, 420);
    kvx::drawbutton(4, 7, 5, 4, 200, 380, 260, 420);
    kvx::drawbutton(5, 9, 6, 2, 270, 380, 330, 420);
    kvx::drawbutton(6, 9, 6, 2, 340, 380, 400, 420);
    kvx::drawbutton(7, 15, 0, 0, 410, 390, 430, 410);
    kvx::drawbutton(8, 15, 0, 0, 440, 390, 460, 410);
    kvx::drawbutton(9, 15, 8, 0, 480, 400, 0, 0);
    kvx::drawbutton(10, 15, 8, 4, 510, 400, 0, 0);
    kvx::drawbutton(0, 15, 8, 4, 530, 380, 560, 420); // draws nothing
    kvx::drawbutton(11, 15, 8, 4, 530, 380, 560, 420);
}

void text() {
    cells(20, 5, 0, 7, "Korvanix test");
    cells(28, 2, 15, 1, "White on blue \xB0\xB1\xB2\xDB");
    cells(29, 40, 6, 6, "same colours");
    cells(30, 61, 14, 4, "last row, column 80");
    text_at(250, 3, "Drawing scene", 15);
    static const char low[] = {1, 2, 3, 7, 8, 9, 10, 13, 14, 15, 16, 24, 27, 31, 0};
    kvx::printfont(400, 330, low, sizeof low, 15);
    text_at(400, 350, "\x80\x81\x9B\xE0\xE1\xEA\xFB\xFE\xFF", 0);
    text_at(596, 440, "running off the edge", 14);
    text_at(-12, 456, "left", 15);
    text_at(300, 470, "bottom", 15);
    text_at(200, -6, "top", 0);
}

} // namespace

void draw_scene() {
    background();
    kvx::drawbutton(2, 7, 0, 0, 0, 0, 639, 20);
    line_star();
    clipped_lines();
    boxes_and_circles();
    fills();
    panel_and_saved_area();
    kvx::screenwindow(4, 9, 6, 1, 200, 200, 320, 300);
    kvx::greybox(5, 20, 14, 2);
    buttons();
    text();
}

// Graphics text against the video BIOS: cells drawn straight into display
// memory must match the write-string service's pixels, wrap where it
// wraps, and leave the adapter so that the BIOS draws right after them.
void draw_text_scene() {
    platform::clear_screen();
    // Lines under everything: a cell must repaint all of its pixels.
    for (int x = -480; x < 640; x += 9)
        platform::draw_line(x, 0, x + 479, 479, uint8_t(1 + (x & 15) % 15));
    // Every foreground on every background.
    for (int bc = 0; bc < 16; ++bc)
        for (int fc = 0; fc < 16; ++fc)
            cells(bc + 1, 1 + 5 * fc, uint8_t(fc), uint8_t(bc), "Ag\xB1");
    // Codes 0..255 from the font, glyph pixels only, over two colours;
    // on byte boundaries and three pixels off them.
    platform::draw_filled_box(0, 272, 639, 303, 5);
    platform::draw_filled_box(0, 304, 639, 351, 10);
    char codes[64];
    for (int line = 0; line < 4; ++line) {
        for (int i = 0; i < 64; ++i)
            codes[i] = char(64 * line + i);
        kvx::printfont(int16_t(line < 2 ? 64 : 67), int16_t(274 + 19 * line), codes, 64,
                       uint8_t(line < 2 ? 15 : 0));
    }
    // Wrapping after column 80 to column 1 of the next row.
    cells(23, 70, 14, 1, "wraps at column 80..");
    cells(24, 75, 0, 7, "ABCDEF");
    // Bytes below 14 are left to the BIOS, after some cells were drawn
    // directly, also on the next row after the wrap.
    cells(25, 30, 15, 4, "low \x01\x02\x0C bytes");
    cells(26, 75, 14, 5, "wrap then \x03");
    // The BIOS right after direct text: replace and exclusive-or forms, on
    // the same cells and beside them.
    cells(27, 10, 15, 1, "direct then BIOS");
    platform::bios_write_string(26, 13, 0x0E, "bios", 4);
    platform::bios_write_string(26, 20, 0x8C, "xor", 3);
    cells(27, 40, 2, 6, "x");
    platform::bios_write_string(26, 40, 0x0B, "next", 4);
    // Cells on the last row up to the cell before the last.
    cells(30, 1, 9, 8,
          "last row .................................................................. end");
    text_at(600, 466, "over", 15);
}
