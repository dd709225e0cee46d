// A text cell of the video BIOS write-string service in the 640 x 480,
// 16-colour mode: how the service walks a string over the 80 x 30 grid,
// where a cell's bytes lie in a plane, and what a glyph row does to them.
// The simulated PC's BIOS and the DOS device that draws cells straight into
// display memory both follow this, so the two cannot drift.
#pragma once
#include <stdint.h>

#include "platform/vga.hpp"

namespace platform {
namespace text_cells {

constexpr int columns = 80;
constexpr int graphics_rows = 30;
constexpr int glyph_rows = 16;

enum : uint8_t { bell = 7, backspace = 8, line_feed = 10, carriage_return = 13 };

// The bytes the service acts on instead of drawing (tab is drawn).
inline bool is_control(uint8_t ch) {
    return ch == bell || ch == backspace || ch == line_feed || ch == carriage_return;
}

// 0-based position of the service's cursor.
struct Cursor {
    int row, col;
};

enum : uint8_t { step_draw = 1, step_scroll = 2 };

// One byte of the string at cursor c: returns step_draw when the byte is
// drawn in the cell c held on entry, and step_scroll when the screen must
// then move up one text row (the cursor has already been kept on the last
// row). A drawn byte moves the cursor right, wrapping after column 80.
inline uint8_t step(Cursor& c, uint8_t ch, int rows) {
    uint8_t what = 0;
    switch (ch) {
    case bell:
        break;
    case backspace:
        if (c.col > 0) --c.col;
        break;
    case carriage_return:
        c.col = 0;
        break;
    case line_feed:
        ++c.row;
        break;
    default:
        what = step_draw;
        ++c.col;
    }
    if (c.col == columns) {
        c.col = 0;
        ++c.row;
    }
    if (c.row == rows) {
        --c.row;
        what = uint8_t(what | step_scroll);
    }
    return what;
}

// The plane byte of glyph row r of the cell at (row, col): the pixel row
// times 640 plus 8 x col, over 8. A column past 79 thus lands at the start
// of a later pixel row; a result of 65,536 or more is outside the plane
// and not written.
inline uint32_t cell_byte(int row, int col, int r) {
    return uint32_t(row * glyph_rows + r) * plane_row_bytes + uint32_t(col);
}

// Plane p of a cell byte after a glyph row with this attribute: the glyph
// bits in the planes of the attribute's colour, the rest cleared; with
// bit 7 of the attribute, those glyph bits flip the old byte instead.
inline uint8_t cell_plane_byte(uint8_t old, uint8_t glyph, uint8_t attribute, int p) {
    uint8_t bits = (attribute >> p) & 1 ? glyph : 0;
    return attribute & 0x80 ? uint8_t(old ^ bits) : bits;
}

} // namespace text_cells
} // namespace platform
