// Video BIOS of the simulated PC: mode set, font address, write string,
// palette registers, and the text output of the 80 x 25 mode.
// Character output follows the video BIOS of DOSBox (checked pixel for
// pixel): teletype rules for control characters, wrapping at column 80 and
// scrolling at the bottom; in mode 12h a cell's glyph
// pixels take the attribute and the others colour 0, or, with bit 7 of the
// attribute, the glyph pixels are exclusive-ored in and the others kept.
#include "platform/video.hpp"

#include <string.h>

#include "machine.hpp"
#include "platform/planar.hpp"
#include "platform/text_cells.hpp"
#include "platform/vga.hpp"

namespace sim {

namespace {

namespace tc = platform::text_cells;
namespace planar = platform::planar;

bool graphics(const Machine& m) {
    return m.mode == platform::mode_graphics;
}
int rows_of(const Machine& m) {
    return graphics(m) ? tc::graphics_rows : platform::text_rows;
}

uint8_t* text_cell(Machine& m, int row, int col) {
    return linear(m, text_segment, uint16_t((row * platform::text_columns + col) * 2));
}

void sync_cursor(Machine& m) {
    *linear(m, platform::bda_segment, platform::bda_cursor) = uint8_t(m.cursor_col);
    *linear(m, platform::bda_segment, platform::bda_cursor + 1) = uint8_t(m.cursor_row);
}

void write_cell(Machine& m, int row, int col, uint8_t ch, uint8_t attr) {
    if (!graphics(m)) {
        if (row < 0 || row >= platform::text_rows || col < 0 || col >= platform::text_columns)
            return;
        uint8_t* cell = text_cell(m, row, col);
        cell[0] = ch;
        cell[1] = attr;
        return;
    }
    planar::write_cell(m.planes, row, col,
                       linear(m, font_segment, uint16_t(m.config.font_offset + ch * 16)), attr);
}

// Moves the whole screen up one text row; the new bottom row is blank in
// fill (an attribute in text mode, a colour in graphics).
void scroll_up(Machine& m, uint8_t fill) {
    if (!graphics(m)) {
        uint8_t* base = text_cell(m, 0, 0);
        memmove(base, base + platform::text_columns * 2,
                (platform::text_rows - 1) * platform::text_columns * 2);
        for (int c = 0; c < platform::text_columns; ++c) {
            uint8_t* cell = text_cell(m, platform::text_rows - 1, c);
            cell[0] = ' ';
            cell[1] = fill;
        }
        return;
    }
    planar::scroll_text_row(m.planes, fill);
}

void advance_line(Machine& m, uint8_t fill) {
    ++m.cursor_row;
    if (m.cursor_row == rows_of(m)) {
        scroll_up(m, fill);
        --m.cursor_row;
    }
}

// INT 10h AH=0Eh as the write-string service uses it (text_cells.hpp).
void teletype(Machine& m, uint8_t ch, uint8_t attr) {
    tc::Cursor c{m.cursor_row, m.cursor_col};
    const tc::Cursor at = c;
    const uint8_t what = tc::step(c, ch, rows_of(m));
    if (what & tc::step_draw) write_cell(m, at.row, at.col, ch, attr);
    m.cursor_row = c.row;
    m.cursor_col = c.col;
    if (what & tc::step_scroll) scroll_up(m, graphics(m) ? 0 : 0x07);
}

} // namespace

void video_set_mode(Machine& m, uint8_t mode) {
    m.mode = mode;
    for (auto& p : m.planes)
        memset(p, 0, sizeof p);
    for (int r = 0; r < platform::text_rows; ++r)
        for (int c = 0; c < platform::text_columns; ++c) {
            text_cell(m, r, c)[0] = ' ';
            text_cell(m, r, c)[1] = 0x07;
        }
    memcpy(m.palette, planar::default_palette, sizeof m.palette);
    planar::default_dac(m.dac);
    m.cursor_row = m.cursor_col = 0;
    m.cursor_visible = true;
    m.text_attribute = 0x07;
    // A mouse driver that follows mode changes takes the new screen as its
    // range and centres its pointer; another keeps both.
    if (m.config.mouse_follows_mode) mouse_home(m);
    *linear(m, platform::bda_segment, platform::bda_video_mode) = mode;
    *linear(m, platform::bda_segment, platform::bda_columns) = platform::text_columns;
    *linear(m, platform::bda_segment, platform::bda_rows) = uint8_t(rows_of(m) - 1);
    *linear(m, platform::bda_segment, platform::bda_char_height) = tc::glyph_rows;
    sync_cursor(m);
}

void teletype_text(Machine& m, const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        write_cell(m, m.cursor_row, m.cursor_col, uint8_t(text[i]), m.text_attribute);
        if (++m.cursor_col == platform::text_columns) {
            m.cursor_col = 0;
            advance_line(m, m.text_attribute);
        }
    }
    sync_cursor(m);
}

void teletype_newline(Machine& m) {
    m.cursor_col = 0;
    advance_line(m, m.text_attribute);
    sync_cursor(m);
}

} // namespace sim

namespace platform {

void set_video_mode(uint8_t mode) {
    sim::video_set_mode(sim::machine(), mode);
}

void get_font_address(uint16_t& seg, uint16_t& off) {
    seg = sim::font_segment;
    off = sim::machine().config.font_offset;
}

void bios_write_string(uint8_t row, uint8_t column, uint8_t attribute, const char* text,
                       uint16_t n) {
    sim::Machine& m = sim::machine();
    if (m.mode == mode_graphics) {
        platform::text_cells::Cursor c{row, column};
        planar::write_string(m.planes, m.memory.data(), sim::font_segment, m.config.font_offset, c,
                             attribute, text, n);
        return;
    }
    int old_row = m.cursor_row, old_col = m.cursor_col;
    m.cursor_row = row;
    m.cursor_col = column;
    for (uint16_t i = 0; i < n; ++i)
        sim::teletype(m, uint8_t(text[i]), attribute);
    m.cursor_row = old_row;
    m.cursor_col = old_col;
}

void set_palette_registers(const uint8_t regs[17]) {
    planar::load_palette(sim::machine().palette, regs);
}

void get_palette_registers(uint8_t regs[17]) {
    memcpy(regs, sim::machine().palette, 17);
}

void text_set_color(uint8_t foreground, uint8_t background) {
    sim::machine().text_attribute = uint8_t(((background & 0x0F) << 4) | (foreground & 0x0F));
}

void text_clear() {
    sim::Machine& m = sim::machine();
    if (m.mode == mode_graphics) {
        planar::fill_screen(m.planes, uint8_t(m.text_attribute >> 4));
    } else {
        for (int i = 0; i < text_rows * text_columns; ++i) {
            uint8_t* cell = sim::linear(m, sim::text_segment, uint16_t(i * 2));
            cell[0] = ' ';
            cell[1] = m.text_attribute;
        }
    }
    m.cursor_row = m.cursor_col = 0;
    sim::sync_cursor(m);
}

void text_locate(uint8_t row, uint8_t column) {
    sim::Machine& m = sim::machine();
    int rows = m.mode == mode_graphics ? text_cells::graphics_rows : text_rows;
    m.cursor_row = row < 1 ? 0 : row > rows ? rows - 1 : row - 1;
    m.cursor_col = column < 1 ? 0 : column > text_columns ? text_columns - 1 : column - 1;
    sim::sync_cursor(m);
}

void text_write(const char* text, uint16_t n) {
    sim::teletype_text(sim::machine(), text, n);
}

void text_newline() {
    sim::teletype_newline(sim::machine());
}

void text_show_cursor(bool visible) {
    sim::machine().cursor_visible = visible;
}

} // namespace platform
