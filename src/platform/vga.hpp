// The plane-level VGA device of the 640 x 480, 16-colour mode.
// Callers must clip: coordinates are always on the screen.
// The DOS device writes A000h directly through the Sequencer and Graphics
// Controller; the sim holds four 38,400-byte planes in the same layout
// (80 bytes a row, bit 7 the leftmost pixel).
#pragma once
#include <stdint.h>

namespace platform {

constexpr int screen_width = 640;
constexpr int screen_height = 480;
constexpr uint16_t plane_row_bytes = screen_width / 8;
constexpr uint16_t plane_bytes = plane_row_bytes * screen_height; // 38,400

uint8_t vga_read_pixel(int x, int y);
void vga_write_pixel(int x, int y, uint8_t color);
// Pixels x1..x2 (x1 <= x2) of row y.
void vga_fill_span(int x1, int x2, int y, uint8_t color);
// Rows y1..y2, columns x1..x2, all of it, in spans.
void vga_fill_rect(int x1, int y1, int x2, int y2, uint8_t color);

// For the flood fill: bit set (bit 7 = leftmost pixel of the byte) where
// the pixel's colour is a or b. Bytes byte0..byte1 of row y into out.
void vga_match_bits(int y, int byte0, int byte1, uint8_t a, uint8_t b, uint8_t* out);

// For the flood fill: how many rows from y on, stepping by dir (+1 or -1;
// at most max_rows, not past the screen), have no pixel of colour a or b
// in x1..x2 while the pixels x1 - 1 and x2 + 1 are of colour a or b or off
// the screen. x1 <= x2.
int vga_bounded_rows(int x1, int x2, int y, int dir, int max_rows, uint8_t a, uint8_t b);

// For lines: count >= 1 pixels, all on the screen. Pixel i is
// (x + i, y + sy * k) when x_major, else (x + k, y + sy * i), where
// k = (err + i * rise) / run rounded down; 0 <= err < run, rise <= run,
// sy is +1 or -1.
void vga_line_pixels(int x, int y, int count, int sy, bool x_major, uint32_t err, uint32_t rise,
                     uint32_t run, uint8_t color);

// For text at any pixel: glyph rows r0..r1 (within 0..15; on the screen)
// of the n characters of text, where the glyph of code c lies at linear
// address 16 x font_seg + glyph_offsets[c], a byte a row with bit 7
// leftmost. Character i has its left column at x + 8i, glyph row r lies on
// screen row y + r; only the set bits are drawn, in color. Clips at the
// screen's sides itself.
void vga_glyph_rows(int x, int y, int r0, int r1, const char* text, uint16_t n, uint16_t font_seg,
                    const uint32_t* glyph_offsets, uint8_t color);

// Plane p bytes [vga_off, vga_off + n) to far memory and back. The write
// replaces only the bits set in first_mask for the first byte and in
// last_mask for the last (all bits of the bytes between); with n == 1 the
// two masks are ANDed. Afterwards the Map Mask is 0Fh and the Read Map
// Select 0 again.
void vga_plane_to_far(int plane, uint16_t vga_off, uint16_t seg, uint16_t off, uint16_t n);
void vga_far_to_plane(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                      uint8_t first_mask, uint8_t last_mask);

// The same for rows rows of n bytes each, one screen row (80 bytes) apart
// in the plane and packed one after the other in far memory; the masks
// apply to the first and last byte of every row. rows * n < 64 KiB.
void vga_rect_to_far(int plane, uint16_t vga_off, uint16_t n, uint16_t rows, uint16_t seg,
                     uint16_t off);
void vga_far_to_rect(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                     uint16_t rows, uint8_t first_mask, uint8_t last_mask);

// Input Status Register 1 (3DAh) bit 3.
bool vga_in_retrace();

} // namespace platform
