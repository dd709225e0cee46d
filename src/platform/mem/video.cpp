// Video BIOS of the in-memory PC: mode set, font address, write string and
// palette registers on the planar model, and the text output at the cursor,
// which draws in the graphics mode only (text mode keeps no picture here).
#include "platform/video.hpp"

#include "machine.hpp"

namespace platform {

namespace {

namespace tc = text_cells;

bool graphics() {
    return mem::machine().mode == mode_graphics;
}

int rows() {
    return graphics() ? tc::graphics_rows : text_rows;
}

void next_line(mem::Machine& m) {
    m.cursor.col = 0;
    if (++m.cursor.row < rows()) return;
    --m.cursor.row;
    if (graphics()) planar::scroll_text_row(m.planes, m.text_attribute);
}

} // namespace

void set_video_mode(uint8_t mode) {
    mem::Machine& m = mem::machine();
    m.mode = mode;
    __builtin_memset(m.planes, 0, sizeof m.planes);
    __builtin_memcpy(m.palette, planar::default_palette, sizeof m.palette);
    planar::default_dac(m.dac);
    m.cursor = {0, 0};
    m.text_attribute = 0x07;
}

void get_font_address(uint16_t& seg, uint16_t& off) {
    seg = mem::font_segment;
    off = mem::font_offset;
}

void bios_write_string(uint8_t row, uint8_t column, uint8_t attribute, const char* text,
                       uint16_t n) {
    if (!graphics()) return;
    mem::Machine& m = mem::machine();
    tc::Cursor c{row, column};
    planar::write_string(m.planes, m.memory, mem::font_segment, mem::font_offset, c, attribute,
                         text, n);
}

void set_palette_registers(const uint8_t regs[17]) {
    planar::load_palette(mem::machine().palette, regs);
}

void get_palette_registers(uint8_t regs[17]) {
    __builtin_memcpy(regs, mem::machine().palette, 17);
}

void text_set_color(uint8_t foreground, uint8_t background) {
    mem::machine().text_attribute = uint8_t(((background & 0x0F) << 4) | (foreground & 0x0F));
}

void text_clear() {
    mem::Machine& m = mem::machine();
    if (graphics()) planar::fill_screen(m.planes, uint8_t(m.text_attribute >> 4));
    m.cursor = {0, 0};
}

void text_locate(uint8_t row, uint8_t column) {
    mem::Machine& m = mem::machine();
    m.cursor.row = row < 1 ? 0 : row > rows() ? rows() - 1 : row - 1;
    m.cursor.col = column < 1 ? 0 : column > tc::columns ? tc::columns - 1 : column - 1;
}

// Every byte is a glyph here, control bytes too, as on the sim.
void text_write(const char* text, uint16_t n) {
    mem::Machine& m = mem::machine();
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t ch = uint8_t(text[i]);
        if (graphics())
            planar::write_cell(
                m.planes, m.cursor.row, m.cursor.col,
                m.memory + planar::linear_address(mem::font_segment,
                                                  uint16_t(mem::font_offset + ch * tc::glyph_rows)),
                m.text_attribute);
        if (++m.cursor.col == tc::columns) next_line(m);
    }
}

void text_newline() {
    next_line(mem::machine());
}

void text_show_cursor(bool) {}

} // namespace platform
