// Display memory in ordinary memory: the plane device, text cells and
// colours shared by the simulated PC and the in-memory backend.
#include "platform/planar.hpp"

#include "platform/vga.hpp"
#include "text/bytes.hpp"

namespace platform {
namespace planar {

namespace {

constexpr int row_bytes = plane_row_bytes;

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
    if (b2 - b1 > 1) __builtin_memset(row + b1 + 1, set ? 0xFF : 0x00, unsigned(b2 - b1 - 1));
    apply(b2, m2);
}

} // namespace

uint8_t read_pixel(const Planes& planes, int x, int y) {
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return 0;
    int i = y * row_bytes + x / 8;
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p)
        if (planes[p][i] & bit) c |= uint8_t(1 << p);
    return c;
}

void write_pixel(Planes& planes, int x, int y, uint8_t color) {
    int i = y * row_bytes + (x >> 3);
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    for (int p = 0; p < 4; ++p) {
        if (color & (1 << p))
            planes[p][i] |= bit;
        else
            planes[p][i] &= uint8_t(~bit);
    }
}

void fill_span(Planes& planes, int x1, int x2, int y, uint8_t color) {
    for (int p = 0; p < 4; ++p)
        span_in_plane(planes[p] + y * row_bytes, x1, x2, (color >> p) & 1);
}

void fill_rect(Planes& planes, int x1, int y1, int x2, int y2, uint8_t color) {
    for (int y = y1; y <= y2; ++y)
        fill_span(planes, x1, x2, y, color);
}

void match_bits(const Planes& planes, int y, int byte0, int byte1, uint8_t a, uint8_t b,
                uint8_t* out) {
    for (int i = byte0; i <= byte1; ++i) {
        uint8_t eq_a = 0xFF, eq_b = 0xFF;
        for (int p = 0; p < 4; ++p) {
            uint8_t v = planes[p][y * row_bytes + i];
            eq_a &= (a >> p) & 1 ? v : uint8_t(~v);
            eq_b &= (b >> p) & 1 ? v : uint8_t(~v);
        }
        out[i - byte0] = uint8_t(eq_a | eq_b);
    }
}

int bounded_rows(const Planes& planes, int x1, int x2, int y, int dir, int max_rows, uint8_t a,
                 uint8_t b) {
    int n = 0;
    for (; n < max_rows; ++n) {
        int row = y + n * dir;
        if (row < 0 || row >= screen_height) break;
        auto stop = [&](int x) {
            uint8_t c = read_pixel(planes, x, row);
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

void line_pixels(Planes& planes, int x, int y, int count, int sy, bool x_major, uint32_t err,
                 uint32_t rise, uint32_t run, uint8_t color) {
    for (int i = 0; i < count; ++i) {
        int k = int((uint64_t(err) + uint64_t(i) * rise) / run);
        if (x_major)
            write_pixel(planes, x + i, y + sy * k, color);
        else
            write_pixel(planes, x + k, y + sy * i, color);
    }
}

void glyph_rows(Planes& planes, const uint8_t* memory, int x, int y, int r0, int r1,
                const char* text, uint16_t n, uint16_t font_seg, const uint32_t* glyph_offsets,
                uint8_t color) {
    for (uint16_t i = 0; i < n; ++i)
        for (int r = r0; r <= r1; ++r) {
            uint32_t at = (uint32_t(font_seg) << 4) + glyph_offsets[uint8_t(text[i])] + uint32_t(r);
            uint8_t bits = memory[at & (memory_bytes - 1)];
            for (int k = 0; k < 8; ++k)
                if ((bits & (0x80 >> k)) && x + 8 * i + k >= 0 && x + 8 * i + k < screen_width)
                    write_pixel(planes, x + 8 * i + k, y + r, color);
        }
}

void plane_to_far(const Planes& planes, uint8_t* memory, int plane, uint16_t vga_off, uint16_t seg,
                  uint16_t off, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i)
        memory[linear_address(seg, uint16_t(off + i))] = planes[plane & 3][uint16_t(vga_off + i)];
}

void far_to_plane(Planes& planes, const uint8_t* memory, int plane, uint16_t seg, uint16_t off,
                  uint16_t vga_off, uint16_t n, uint8_t first_mask, uint8_t last_mask) {
    for (uint16_t i = 0; i < n; ++i) {
        uint8_t mask = 0xFF;
        if (i == 0) mask &= first_mask;
        if (i == n - 1) mask &= last_mask;
        uint8_t& dst = planes[plane & 3][uint16_t(vga_off + i)];
        uint8_t src = memory[linear_address(seg, uint16_t(off + i))];
        dst = uint8_t((dst & ~mask) | (src & mask));
    }
}

void rect_to_far(const Planes& planes, uint8_t* memory, int plane, uint16_t vga_off, uint16_t n,
                 uint16_t rows, uint16_t seg, uint16_t off) {
    for (uint16_t r = 0; r < rows; ++r)
        plane_to_far(planes, memory, plane, uint16_t(vga_off + r * row_bytes), seg,
                     uint16_t(off + r * n), n);
}

void far_to_rect(Planes& planes, const uint8_t* memory, int plane, uint16_t seg, uint16_t off,
                 uint16_t vga_off, uint16_t n, uint16_t rows, uint8_t first_mask,
                 uint8_t last_mask) {
    for (uint16_t r = 0; r < rows; ++r)
        far_to_plane(planes, memory, plane, seg, uint16_t(off + r * n),
                     uint16_t(vga_off + r * row_bytes), n, first_mask, last_mask);
}

void fill_screen(Planes& planes, uint8_t colour) {
    for (int p = 0; p < 4; ++p)
        __builtin_memset(planes[p], (colour >> p) & 1 ? 0xFF : 0, plane_bytes);
}

void write_cell(Planes& planes, int row, int col, const uint8_t* glyph, uint8_t attribute) {
    namespace tc = text_cells;
    for (int r = 0; r < tc::glyph_rows; ++r) {
        uint32_t i = tc::cell_byte(row, col, r);
        if (i >= plane_space) return; // later rows lie further on
        for (int p = 0; p < 4; ++p)
            planes[p][i] = tc::cell_plane_byte(planes[p][i], glyph[r], attribute, p);
    }
}

void scroll_text_row(Planes& planes, uint8_t colour) {
    constexpr unsigned text_row_bytes = row_bytes * text_cells::glyph_rows;
    for (int p = 0; p < 4; ++p) {
        __builtin_memmove(planes[p], planes[p] + text_row_bytes, plane_bytes - text_row_bytes);
        __builtin_memset(planes[p] + plane_bytes - text_row_bytes, (colour >> p) & 1 ? 0xFF : 0x00,
                         text_row_bytes);
    }
}

void write_string(Planes& planes, const uint8_t* memory, uint16_t font_seg, uint16_t font_off,
                  text_cells::Cursor& c, uint8_t attribute, const char* text, uint16_t n) {
    namespace tc = text_cells;
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t ch = uint8_t(text[i]);
        const tc::Cursor at = c;
        const uint8_t what = tc::step(c, ch, tc::graphics_rows);
        if (what & tc::step_draw)
            write_cell(planes, at.row, at.col,
                       memory + linear_address(font_seg, uint16_t(font_off + ch * tc::glyph_rows)),
                       attribute);
        if (what & tc::step_scroll) scroll_text_row(planes, 0);
    }
}

void write_cells(Planes& planes, const uint8_t* memory, uint16_t font_seg, uint16_t font_off,
                 uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text,
                 uint16_t n) {
    constexpr uint16_t chunk = text_cells::columns;
    char blocks[chunk];
    __builtin_memset(blocks, kvx::full_block, chunk);
    text_cells::Cursor c{row, column};
    for (uint16_t done = 0; done < n; done = uint16_t(done + chunk))
        write_string(planes, memory, font_seg, font_off, c, bc, blocks,
                     n - done < chunk ? uint16_t(n - done) : chunk);
    c = {row, column};
    write_string(planes, memory, font_seg, font_off, c, uint8_t(0x80 + ((bc ^ fc) & 0x7F)), text,
                 n);
}

const uint8_t default_palette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                                     0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};

void load_palette(uint8_t palette[17], const uint8_t regs[17]) {
    for (int i = 0; i < 16; ++i)
        palette[i] = regs[i] & 0x3F;
    palette[16] = regs[16];
}

void default_dac(uint8_t dac[64][3]) {
    for (int i = 0; i < 64; ++i) {
        // EGA colours rgbRGB: bits 0..2 two thirds, bits 3..5 one third.
        dac[i][0] = uint8_t((i & 4 ? 0x2A : 0) + (i & 32 ? 0x15 : 0));
        dac[i][1] = uint8_t((i & 2 ? 0x2A : 0) + (i & 16 ? 0x15 : 0));
        dac[i][2] = uint8_t((i & 1 ? 0x2A : 0) + (i & 8 ? 0x15 : 0));
    }
}

void colour_rgb(const uint8_t palette[17], const uint8_t dac[64][3], uint8_t colour,
                uint8_t rgb[3]) {
    const uint8_t* entry = dac[palette[colour & 15] & 0x3F];
    // 6-bit DAC values widened as DOSBox does.
    for (int i = 0; i < 3; ++i)
        rgb[i] = uint8_t((entry[i] << 2) | (entry[i] >> 4));
}

void screen_rgb(const Planes& planes, const uint8_t palette[17], const uint8_t dac[64][3],
                uint8_t* out, int bytes_per_pixel) {
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x, out += bytes_per_pixel)
            colour_rgb(palette, dac, read_pixel(planes, x, y), out);
}

} // namespace planar
} // namespace platform
