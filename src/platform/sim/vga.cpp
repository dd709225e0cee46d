// The plane-level VGA device of the simulated PC: four planes of 80 bytes
// a row, bit 7 the leftmost pixel, as in display memory at A000h.
#include "platform/vga.hpp"

#include <string.h>

#include "machine.hpp"

namespace platform {

namespace {

void span_in_plane(uint8_t* row, int x1, int x2, bool set) {
    int b1 = x1 >> 3, b2 = x2 >> 3;
    uint8_t m1 = uint8_t(0xFF >> (x1 & 7));
    uint8_t m2 = uint8_t(0xFF << (7 - (x2 & 7)));
    auto apply = [&](int b, uint8_t mask) {
        row[b] = set ? uint8_t(row[b] | mask) : uint8_t(row[b] & ~mask);
    };
    if (b1 == b2) {
        apply(b1, uint8_t(m1 & m2));
        return;
    }
    apply(b1, m1);
    if (b2 - b1 > 1) memset(row + b1 + 1, set ? 0xFF : 0x00, size_t(b2 - b1 - 1));
    apply(b2, m2);
}

} // namespace

uint8_t vga_read_pixel(int x, int y) {
    return sim::plane_pixel(sim::machine(), x, y);
}

void vga_write_pixel(int x, int y, uint8_t color) {
    sim::Machine& m = sim::machine();
    int i = y * plane_row_bytes + (x >> 3);
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        if (color & (1 << p))
            m.planes[p][i] |= bit;
        else
            m.planes[p][i] &= uint8_t(~bit);
    }
}

void vga_fill_span(int x1, int x2, int y, uint8_t color) {
    sim::Machine& m = sim::machine();
    for (int p = 0; p < 4; ++p)
        span_in_plane(m.planes[p] + y * plane_row_bytes, x1, x2, (color >> p) & 1);
}

void vga_fill_rect(int x1, int y1, int x2, int y2, uint8_t color) {
    for (int y = y1; y <= y2; ++y)
        vga_fill_span(x1, x2, y, color);
}

void vga_match_bits(int y, int byte0, int byte1, uint8_t a, uint8_t b, uint8_t* out) {
    sim::Machine& m = sim::machine();
    for (int i = byte0; i <= byte1; ++i) {
        uint8_t eq_a = 0xFF, eq_b = 0xFF;
        for (int p = 0; p < 4; ++p) {
            uint8_t v = m.planes[p][y * plane_row_bytes + i];
            eq_a &= (a >> p) & 1 ? v : uint8_t(~v);
            eq_b &= (b >> p) & 1 ? v : uint8_t(~v);
        }
        out[i - byte0] = uint8_t(eq_a | eq_b);
    }
}

int vga_bounded_rows(int x1, int x2, int y, int dir, int max_rows, uint8_t a, uint8_t b) {
    int n = 0;
    for (; n < max_rows; ++n) {
        int row = y + n * dir;
        if (row < 0 || row >= screen_height) break;
        auto stop = [&](int x) {
            uint8_t c = sim::plane_pixel(sim::machine(), x, row);
            return c == a || c == b;
        };
        if (x1 > 0 && !stop(x1 - 1)) break;
        if (x2 < screen_width - 1 && !stop(x2 + 1)) break;
        bool open = true;
        for (int x = x1; x <= x2 && open; ++x)
            open = !stop(x);
        if (!open) break;
    }
    return n;
}

void vga_line_pixels(int x, int y, int count, int sy, bool x_major, uint32_t err, uint32_t rise,
                     uint32_t run, uint8_t color) {
    for (int i = 0; i < count; ++i) {
        int k = int((uint64_t(err) + uint64_t(i) * rise) / run);
        if (x_major)
            vga_write_pixel(x + i, y + sy * k, color);
        else
            vga_write_pixel(x + k, y + sy * i, color);
    }
}

void vga_glyph_rows(int x, int y, int r0, int r1, const char* text, uint16_t n, uint16_t font_seg,
                    const uint32_t* glyph_offsets, uint8_t color) {
    sim::Machine& m = sim::machine();
    for (uint16_t i = 0; i < n; ++i)
        for (int r = r0; r <= r1; ++r) {
            uint32_t at = (uint32_t(font_seg) << 4) + glyph_offsets[uint8_t(text[i])] + uint32_t(r);
            uint8_t bits = m.memory[at & 0xFFFFF];
            for (int k = 0; k < 8; ++k)
                if ((bits & (0x80 >> k)) && x + 8 * i + k >= 0 && x + 8 * i + k < screen_width)
                    vga_write_pixel(x + 8 * i + k, y + r, color);
        }
}

void vga_rect_to_far(int plane, uint16_t vga_off, uint16_t n, uint16_t rows, uint16_t seg,
                     uint16_t off) {
    for (uint16_t r = 0; r < rows; ++r)
        vga_plane_to_far(plane, uint16_t(vga_off + r * plane_row_bytes), seg, uint16_t(off + r * n),
                         n);
}

void vga_far_to_rect(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                     uint16_t rows, uint8_t first_mask, uint8_t last_mask) {
    for (uint16_t r = 0; r < rows; ++r)
        vga_far_to_plane(plane, seg, uint16_t(off + r * n), uint16_t(vga_off + r * plane_row_bytes),
                         n, first_mask, last_mask);
}

void vga_plane_to_far(int plane, uint16_t vga_off, uint16_t seg, uint16_t off, uint16_t n) {
    sim::Machine& m = sim::machine();
    for (uint16_t i = 0; i < n; ++i)
        *sim::linear(m, seg, uint16_t(off + i)) = m.planes[plane & 3][uint16_t(vga_off + i)];
}

void vga_far_to_plane(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                      uint8_t first_mask, uint8_t last_mask) {
    sim::Machine& m = sim::machine();
    for (uint16_t i = 0; i < n; ++i) {
        uint8_t mask = 0xFF;
        if (i == 0) mask &= first_mask;
        if (i == n - 1) mask &= last_mask;
        uint8_t& dst = m.planes[plane & 3][uint16_t(vga_off + i)];
        uint8_t src = *sim::linear(m, seg, uint16_t(off + i));
        dst = uint8_t((dst & ~mask) | (src & mask));
    }
}

// Vertical retrace is modelled as the first millisecond of each 60 Hz
// frame: with polls 1 ms apart, every frame shows it exactly once.
bool vga_in_retrace() {
    sim::poll_tick();
    if (!sim::machine().config.vga_retrace) return false;
    int64_t us = sim::machine().now_us;
    return (us * 60) % 1000000 < 60000;
}

} // namespace platform
