// Raised and sunken boxes, buttons, the menu panel and the grey text box,
// built from outlines, lines and fills bounded by black.
#include "boxes.hpp"

#include "platform/graphics.hpp"
#include "platform/vga.hpp"

namespace kvx {

namespace {

constexpr uint8_t black = 0;
constexpr uint8_t white = 15;

// The working rectangle and fill colour of one drawbutton call; the
// caller's values are never changed.
struct Button {
    int x1, y1, x2, y2;
    uint8_t fill;
};

void drawsquare(const Button& b) {
    platform::draw_box(b.x1, b.y1, b.x2, b.y2, black);
    platform::flood_fill(b.x2 - 4, b.y2 - 4, b.fill, black);
}

void dbold(const Button& b) {
    drawsquare(b);
    platform::draw_box(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, black);
}

// Inner bottom and right edges white: pressed or sunken.
void don(const Button& b) {
    dbold(b);
    platform::draw_line(b.x1 + 1, b.y2 - 1, b.x2 - 1, b.y2 - 1, white);
    platform::draw_line_to(b.x2 - 1, b.y1 + 1, white);
}

// Inner left and top edges white: raised.
void doff(const Button& b) {
    dbold(b);
    platform::draw_line(b.x1 + 1, b.y2 - 1, b.x1 + 1, b.y1 + 1, white);
    platform::draw_line_to(b.x2 - 1, b.y1 + 1, white);
}

void inside(Button& b, int dfs, uint8_t dc) {
    b.x1 += dfs;
    b.y1 += dfs;
    b.x2 -= dfs;
    b.y2 -= dfs;
    b.fill = dc;
}

void drawcircle(int x, int y, int radius, uint8_t dc) {
    platform::draw_circle(x, y, radius, black);
    platform::flood_fill(x, y, dc, black);
}

} // namespace

void clrscrn(int16_t clr) {
    platform::draw_filled_box(0, 0, platform::screen_width - 1, platform::screen_height - 1,
                              uint8_t(clr));
}

void drawbutton(int16_t buttontype, int16_t dc, int16_t dfs, int16_t dfc, int16_t dx1, int16_t dy1,
                int16_t dx2, int16_t dy2) {
    const uint8_t face = uint8_t(dc), frame = uint8_t(dfc);
    Button b{dx1, dy1, dx2, dy2, buttontype >= 3 && buttontype <= 6 ? frame : face};
    switch (buttontype) {
    case 1:
        don(b);
        break;
    case 2:
        doff(b);
        break;
    case 3:
        don(b);
        inside(b, dfs, face);
        doff(b);
        break;
    case 4:
        doff(b);
        inside(b, dfs, face);
        don(b);
        break;
    case 5:
        don(b);
        inside(b, dfs, face);
        don(b);
        break;
    case 6:
        doff(b);
        inside(b, dfs, face);
        doff(b);
        break;
    case 7:
        drawsquare(b);
        break;
    case 8:
        drawsquare(b);
        platform::draw_line(dx1, dy1, dx2, dy2, black);
        platform::draw_line(dx1, dy2, dx2, dy1, black);
        break;
    case 9:
        drawcircle(dx1, dy1, dfs, face);
        break;
    case 10:
        drawcircle(dx1, dy1, dfs, face);
        platform::draw_circle(dx1, dy1, (15 - dfs) / 2, frame);
        platform::flood_fill(dx1, dy1, frame, frame);
        break;
    default:
        break;
    }
}

void screenwindow(int16_t, int16_t dc, int16_t dfs, int16_t, int16_t dx1, int16_t dy1, int16_t dx2,
                  int16_t dy2) {
    int x1 = dx1, y1 = dy1, x2 = dx2, y2 = dy2;
    // The ring keeps what is on the screen; only a light left and top edge.
    platform::draw_line(x1 + 1, y2 - 1, x1 + 1, y1 + 1, white);
    platform::draw_line_to(x2 - 1, y1 + 1, white);
    x1 += dfs;
    y1 += dfs;
    x2 -= dfs;
    y2 -= dfs;
    platform::draw_box(x1, y1, x2, y2, black);
    platform::flood_fill(x2 - 4, y2 - 4, uint8_t(dc), black);
    platform::draw_box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, black);
    platform::draw_line(x1 + 1, y2 - 1, x2 - 1, y2 - 1, white);
    platform::draw_line_to(x2 - 1, y1 + 1, white);
}

void greybox(int16_t column, int16_t row, int16_t width, int16_t height) {
    constexpr uint8_t fg = 15, bg = 8, title_color = 7;
    constexpr int bevel = 5;
    const int last_column = column + width - 1, last_row = row + height - 1;
    const int x1 = 8 * (column - 1) - 16, y1 = 16 * (row - 1) - 16;
    const int x2 = 8 * (last_column - 1) + 16, y2 = 16 * (last_row - 1) + 16;
    platform::draw_filled_box(x1, y1, x2, y2, bg);
    platform::draw_filled_box(x1 + bevel, y1 + bevel, x2 - bevel, y2 - bevel, title_color);
    platform::draw_line(x1, y1, x2 - 1, y1, fg);
    platform::draw_line(x1 + 4, y1 + 3, x2 - 6, y1 + 3, fg);
    platform::draw_line(x2 - 6, y1 + 4, x2 - 1, y1, fg);
    platform::draw_line(x1, y2 - 1, x1 + 4, y2 - 6, fg);
    platform::draw_line(x1, y1, x1, y2 - 1, fg);
    platform::draw_line(x1 + 4, y1 + 4, x1 + 4, y2 - 6, fg);
    // The top and left bands, closed by the two mitres, turn white.
    platform::flood_fill(x1 + 2, y1 + 2, fg, fg);
}

} // namespace kvx
