// Video BIOS services (INT 10h) and the text output of the 80 x 25 mode.
#pragma once
#include <stdint.h>

namespace platform {

enum : uint8_t { mode_text = 0x03, mode_graphics = 0x12 };

// The cells of mode_text.
constexpr int text_columns = 80;
constexpr int text_rows = 25;

void set_video_mode(uint8_t mode); // AH=00h; text output starts at row 1, column 1

// AX=1130h BH=06h: the ROM 8 x 16 font (ES:BP).
void get_font_address(uint16_t& seg, uint16_t& off);

// AX=1300h, write mode 0 (one attribute, cursor not moved), page 0, at
// 0-based row/column. In the graphics mode bit 7 of attribute makes the
// glyph pixels exclusive-or into the screen and leaves the others alone.
void bios_write_string(uint8_t row, uint8_t column, uint8_t attribute, const char* text,
                       uint16_t n);

// The cells of graphics text: n (at most 80) full blocks (code 219) written
// with attribute bc, then the text with attribute 80h + ((bc XOR fc) AND 7Fh), both
// as bios_write_string at the same 0-based row and column. Colours 0..15:
// the cells end with bc where the glyphs are clear and fc where they are
// set. On DOS, in the graphics mode, drawn into display memory with the
// BIOS's pixels (text_cells.hpp); the BIOS is called where that is not so.
void write_cells(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text, uint16_t n);

// AX=1002h / AX=1009h: the 16 attribute palette registers and overscan.
void set_palette_registers(const uint8_t regs[17]);
void get_palette_registers(uint8_t regs[17]);

// Text mode output at the cursor in the current colours (7 on 0 after a
// mode set), advancing the cursor and scrolling at the bottom.
void text_set_color(uint8_t foreground, uint8_t background);
void text_clear(); // whole screen in the current background, cursor to 1,1
void text_locate(uint8_t row, uint8_t column); // 1-based
void text_write(const char* text, uint16_t n);
void text_newline();
void text_show_cursor(bool visible);

} // namespace platform
