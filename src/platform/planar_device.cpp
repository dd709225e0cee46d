// The plane-level device of vga.hpp on display memory held in ordinary
// memory, for the backends that keep their screen in the planar model
// (their vga.cpp says where it is, and answers the retrace).
#include "platform/planar.hpp"
#include "platform/vga.hpp"

namespace platform {

uint8_t vga_read_pixel(int x, int y) {
    return planar::read_pixel(planar::backend_planes(), x, y);
}

void vga_write_pixel(int x, int y, uint8_t color) {
    planar::write_pixel(planar::backend_planes(), x, y, color);
}

void vga_fill_span(int x1, int x2, int y, uint8_t color) {
    planar::fill_span(planar::backend_planes(), x1, x2, y, color);
}

void vga_fill_rect(int x1, int y1, int x2, int y2, uint8_t color) {
    planar::fill_rect(planar::backend_planes(), x1, y1, x2, y2, color);
}

void vga_match_bits(int y, int byte0, int byte1, uint8_t a, uint8_t b, uint8_t* out) {
    planar::match_bits(planar::backend_planes(), y, byte0, byte1, a, b, out);
}

int vga_bounded_rows(int x1, int x2, int y, int dir, int max_rows, uint8_t a, uint8_t b) {
    return planar::bounded_rows(planar::backend_planes(), x1, x2, y, dir, max_rows, a, b);
}

void vga_line_pixels(int x, int y, int count, int sy, bool x_major, uint32_t err, uint32_t rise,
                     uint32_t run, uint8_t color) {
    planar::line_pixels(planar::backend_planes(), x, y, count, sy, x_major, err, rise, run, color);
}

void vga_glyph_rows(int x, int y, int r0, int r1, const char* text, uint16_t n, uint16_t font_seg,
                    const uint32_t* glyph_offsets, uint8_t color) {
    planar::glyph_rows(planar::backend_planes(), planar::backend_memory(), x, y, r0, r1, text, n,
                       font_seg, glyph_offsets, color);
}

void vga_rect_to_far(int plane, uint16_t vga_off, uint16_t n, uint16_t rows, uint16_t seg,
                     uint16_t off) {
    planar::rect_to_far(planar::backend_planes(), planar::backend_memory(), plane, vga_off, n, rows,
                        seg, off);
}

void vga_far_to_rect(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                     uint16_t rows, uint8_t first_mask, uint8_t last_mask) {
    planar::far_to_rect(planar::backend_planes(), planar::backend_memory(), plane, seg, off,
                        vga_off, n, rows, first_mask, last_mask);
}

void vga_plane_to_far(int plane, uint16_t vga_off, uint16_t seg, uint16_t off, uint16_t n) {
    planar::plane_to_far(planar::backend_planes(), planar::backend_memory(), plane, vga_off, seg,
                         off, n);
}

void vga_far_to_plane(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                      uint8_t first_mask, uint8_t last_mask) {
    planar::far_to_plane(planar::backend_planes(), planar::backend_memory(), plane, seg, off,
                         vga_off, n, first_mask, last_mask);
}

} // namespace platform
