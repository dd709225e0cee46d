// Screen rectangles copied to far memory and back, plane by plane.
//
// Saved form at seg:0: the clipped rectangle as four 16-bit words (x1, y1,
// x2, y2; x1 > x2 when nothing of it was on the screen), then for planes
// 0..3 in turn, every row's bytes from the one holding x1 to the one
// holding x2. Putting it back masks the first and last byte of each row,
// so pixels beside the rectangle that share its bytes keep their colour.
#include "platform/graphics.hpp"
#include "platform/memory.hpp"
#include "platform/vga.hpp"

namespace platform {

namespace {

constexpr uint16_t header_bytes = 8;

// A far address kept with an offset below 16, so that any amount of data
// can follow it.
struct FarCursor {
    uint16_t seg, off;
    void advance(uint16_t n) {
        uint32_t linear = uint32_t(off) + n;
        seg = uint16_t(seg + (linear >> 4));
        off = uint16_t(linear & 15);
    }
};

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

void put_word(uint16_t seg, uint16_t off, int v) {
    uint16_t w = uint16_t(v);
    poke(seg, off, uint8_t(w & 0xFF));
    poke(seg, uint16_t(off + 1), uint8_t(w >> 8));
}

int get_word(uint16_t seg, uint16_t off) {
    return int16_t(peekw(seg, off));
}

} // namespace

uint32_t save_rect(int x1, int y1, int x2, int y2, uint16_t seg) {
    if (x1 > x2) {
        int t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y1 > y2) {
        int t = y1;
        y1 = y2;
        y2 = t;
    }
    if (x2 < 0 || y2 < 0 || x1 >= screen_width || y1 >= screen_height) {
        x1 = 1;
        x2 = 0;
        y1 = y2 = 0;
    } else {
        x1 = clamp(x1, 0, screen_width - 1);
        x2 = clamp(x2, 0, screen_width - 1);
        y1 = clamp(y1, 0, screen_height - 1);
        y2 = clamp(y2, 0, screen_height - 1);
    }
    put_word(seg, 0, x1);
    put_word(seg, 2, y1);
    put_word(seg, 4, x2);
    put_word(seg, 6, y2);
    if (x1 > x2) return header_bytes;
    const int b0 = x1 >> 3;
    const uint16_t n = uint16_t((x2 >> 3) - b0 + 1);
    const uint16_t rows = uint16_t(y2 - y1 + 1);
    FarCursor at{seg, header_bytes};
    for (int p = 0; p < 4; ++p) {
        vga_rect_to_far(p, uint16_t(y1 * plane_row_bytes + b0), n, rows, at.seg, at.off);
        at.advance(uint16_t(rows * n));
    }
    return header_bytes + 4ul * uint32_t(y2 - y1 + 1) * n;
}

void restore_rect(uint16_t seg) {
    const int x1 = get_word(seg, 0), y1 = get_word(seg, 2);
    const int x2 = get_word(seg, 4), y2 = get_word(seg, 6);
    if (x1 > x2 || y1 > y2 || x1 < 0 || y1 < 0 || x2 >= screen_width || y2 >= screen_height) return;
    const int b0 = x1 >> 3;
    const uint16_t n = uint16_t((x2 >> 3) - b0 + 1);
    const uint8_t first_mask = uint8_t(0xFF >> (x1 & 7));
    const uint8_t last_mask = uint8_t(0xFF << (7 - (x2 & 7)));
    const uint16_t rows = uint16_t(y2 - y1 + 1);
    FarCursor at{seg, header_bytes};
    for (int p = 0; p < 4; ++p) {
        vga_far_to_rect(p, at.seg, at.off, uint16_t(y1 * plane_row_bytes + b0), n, rows, first_mask,
                        last_mask);
        at.advance(uint16_t(rows * n));
    }
}

} // namespace platform
