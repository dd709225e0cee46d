// Display memory of the 640 x 480, 16-colour mode held in ordinary memory:
// four bit planes in the VGA's layout (80 bytes a row, bit 7 the leftmost
// pixel), the plane device of vga.hpp on top of them, the BIOS's text cells
// drawn into them, and the colours a monitor shows for them. The simulated
// PC and the in-memory backend both keep their screen here, so the two draw
// the same bytes.
#pragma once
#include <stdint.h>

#include "platform/text_cells.hpp"

namespace platform {
namespace planar {

// A plane is addressed with 16-bit offsets, so each holds its whole 64 KiB;
// the screen is its first 38,400 bytes (plane_bytes in vga.hpp).
constexpr uint32_t plane_space = 65536;
using Planes = uint8_t[4][plane_space];

// The modelled first MiB of real-mode memory: far memory and the ROM font.
// Offsets wrap inside their segment as 16-bit registers do.
constexpr uint32_t memory_bytes = uint32_t(1) << 20;

// Where the ROM's 8 x 16 font lies (as in DOSBox's VGA BIOS), 256 glyphs of
// 16 rows: the address the planar backends' get_font_address reports.
constexpr uint16_t rom_font_segment = 0xC000;
constexpr uint16_t rom_font_offset = 0x190A;
constexpr uint32_t rom_font_bytes = 256 * 16;
inline uint32_t linear_address(uint16_t seg, uint16_t off) {
    return ((uint32_t(seg) << 4) + off) & (memory_bytes - 1);
}

// Where the backend keeps its screen and its modelled MiB: the device of
// vga.hpp (planar_device.cpp) draws there. Each planar backend defines
// both in its vga.cpp.
Planes& backend_planes();
uint8_t* backend_memory();

// The device of vga.hpp, with its contract (callers clip), on planes.
// read_pixel gives colour 0 off the screen.
uint8_t read_pixel(const Planes& planes, int x, int y);
void write_pixel(Planes& planes, int x, int y, uint8_t color);
void fill_span(Planes& planes, int x1, int x2, int y, uint8_t color);
void fill_rect(Planes& planes, int x1, int y1, int x2, int y2, uint8_t color);
void match_bits(const Planes& planes, int y, int byte0, int byte1, uint8_t a, uint8_t b,
                uint8_t* out);
int bounded_rows(const Planes& planes, int x1, int x2, int y, int dir, int max_rows, uint8_t a,
                 uint8_t b);
void line_pixels(Planes& planes, int x, int y, int count, int sy, bool x_major, uint32_t err,
                 uint32_t rise, uint32_t run, uint8_t color);
// memory is the modelled MiB holding the font.
void glyph_rows(Planes& planes, const uint8_t* memory, int x, int y, int r0, int r1,
                const char* text, uint16_t n, uint16_t font_seg, const uint32_t* glyph_offsets,
                uint8_t color);
void plane_to_far(const Planes& planes, uint8_t* memory, int plane, uint16_t vga_off, uint16_t seg,
                  uint16_t off, uint16_t n);
void far_to_plane(Planes& planes, const uint8_t* memory, int plane, uint16_t seg, uint16_t off,
                  uint16_t vga_off, uint16_t n, uint8_t first_mask, uint8_t last_mask);
void rect_to_far(const Planes& planes, uint8_t* memory, int plane, uint16_t vga_off, uint16_t n,
                 uint16_t rows, uint16_t seg, uint16_t off);
void far_to_rect(Planes& planes, const uint8_t* memory, int plane, uint16_t seg, uint16_t off,
                 uint16_t vga_off, uint16_t n, uint16_t rows, uint8_t first_mask,
                 uint8_t last_mask);

// Every screen byte of every plane set to colour's bit of that plane.
void fill_screen(Planes& planes, uint8_t colour);

// The graphics mode's text cells (text_cells.hpp). glyph points at the 16
// rows of the character's glyph.
void write_cell(Planes& planes, int row, int col, const uint8_t* glyph, uint8_t attribute);
// The whole screen up one text row (16 pixel rows); the new bottom row in
// colour.
void scroll_text_row(Planes& planes, uint8_t colour);
// The video BIOS write string (AX=1300h, write mode 0) in the graphics
// mode from cursor c, which it moves: cells drawn with the glyphs of the
// font at font_seg:font_off in memory, wrapping and scrolling as the BIOS
// does.
void write_string(Planes& planes, const uint8_t* memory, uint16_t font_seg, uint16_t font_off,
                  text_cells::Cursor& c, uint8_t attribute, const char* text, uint16_t n);
// write_cells of video.hpp in the graphics mode: the blocks, then the text
// exclusive-ored in, both written as the BIOS writes strings.
void write_cells(Planes& planes, const uint8_t* memory, uint16_t font_seg, uint16_t font_off,
                 uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text, uint16_t n);

// The attribute palette registers (16 colours and the overscan) and the
// DAC's 64 colours as a mode set of a VGA leaves them: the EGA colours.
extern const uint8_t default_palette[17];
// AX=1002h: the 16 registers take 6 bits each, the overscan all 8.
void load_palette(uint8_t palette[17], const uint8_t regs[17]);
void default_dac(uint8_t dac[64][3]);
// What the monitor shows for colour number 0..15: its palette register
// picks a DAC entry, whose 6-bit values are widened to 8 bits.
void colour_rgb(const uint8_t palette[17], const uint8_t dac[64][3], uint8_t colour,
                uint8_t rgb[3]);
// The whole 640 x 480 screen into out, pixel after pixel, row after row,
// bytes_per_pixel apart (3 for RGB; with 4 the fourth byte is left alone).
void screen_rgb(const Planes& planes, const uint8_t palette[17], const uint8_t dac[64][3],
                uint8_t* out, int bytes_per_pixel);

} // namespace planar
} // namespace platform
