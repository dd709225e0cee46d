// 4-connected scanline flood fill on top of the VGA device.
//
// A pixel in the fill or the border colour stops the fill; every pixel the
// fill colours stops it from then on, so the screen itself records what is
// done and the only memory is a stack of row ranges still to look at. Rows
// are read through vga_match_bits a byte range at a time: each pending
// range is scanned once, and the row a run came from is looked at again
// only where the run reaches beyond its parent.
//
// Areas are mostly rows between two walls: where a pending range is open
// and closed by stops at both ends, its row would just be filled and the
// same range handed on, so vga_bounded_rows finds such rows many at a
// time. Runs of the same columns on neighbouring rows are kept as one
// rectangle and drawn with vga_fill_rect when something else is drawn or
// before any of its pixels is read.
//
// When the stack is full, all pending work moves to a bitmap in a DOS block
// of one plane's size: a bit per pixel known to touch the filled area. That
// is exact (pixels of the fill colour that were there before cannot be told
// from filled ones, so nothing may be guessed) and bounded; the fill then
// finishes from the bitmap. Only pathological shapes get there.
#include <stddef.h>

#include "platform/flood_fill_stack.hpp"
#include "platform/graphics.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"

namespace platform {

namespace {

constexpr int fetch_chunk = 8; // bytes read at once when a run leaves the scanned range
constexpr uint16_t spill_paragraphs = plane_bytes / 16;
// Rows asked of vga_bounded_rows at first; four times as many after each
// batch that was bounded all through, so that a short stretch between
// walls costs little and a long one few calls.
constexpr int first_batch = 32;

// Pixels l..r of row y lie next to pixels filled on row y - dir, where
// the pixels l - 1 and r + 1 stop the fill as well. same_width: the run on
// row y - dir was exactly l..r, a hint that walls go on.
struct Pending {
    int16_t y, l, r;
    int8_t dir;
    bool same_width;
};

Pending stack[flood_fill_stack_entries];
uint16_t stack_limit = flood_fill_stack_entries;

struct Fill {
    uint8_t color = 0, border = 0;
    uint16_t depth = 0;
    bool spilling = false;
    uint16_t spill_seg = 0;
    uint8_t spill_rows[screen_height / 8] = {}; // rows with bits in the block
    // Filled but not drawn yet: columns rect_l..rect_r of rows
    // rect_top..rect_bottom.
    bool has_rect = false;
    int16_t rect_l = 0, rect_r = 0, rect_top = 0, rect_bottom = 0;
};

// The stop bits of one row (bit 7 = leftmost pixel of a byte), read from
// the device as the scan needs them.
struct Row {
    int y;
    int lo, hi; // bytes lo..hi of bits are valid
    uint8_t bits[plane_row_bytes];
};

void flush_rect(Fill& f) {
    if (!f.has_rect) return;
    vga_fill_rect(f.rect_l, f.rect_top, f.rect_r, f.rect_bottom, f.color);
    f.has_rect = false;
}

// Pixels of the pending rectangle must be on the screen before they are read.
void before_read(Fill& f, int top, int bottom, int left, int right) {
    if (f.has_rect && f.rect_top <= bottom && f.rect_bottom >= top && f.rect_l <= right &&
        f.rect_r >= left)
        flush_rect(f);
}

// Columns l..r of rows top..bottom count as filled; drawn later, together
// with the rows above or below of the same columns.
void add_rows(Fill& f, int l, int r, int top, int bottom) {
    if (f.has_rect && l == f.rect_l && r == f.rect_r) {
        if (top == f.rect_bottom + 1) {
            f.rect_bottom = int16_t(bottom);
            return;
        }
        if (bottom == f.rect_top - 1) {
            f.rect_top = int16_t(top);
            return;
        }
    }
    flush_rect(f);
    f.has_rect = true;
    f.rect_l = int16_t(l);
    f.rect_r = int16_t(r);
    f.rect_top = int16_t(top);
    f.rect_bottom = int16_t(bottom);
}

// Any later read of the row may reach any of its bytes (row_extend), so
// the whole row must be drawn.
void row_load(Row& row, Fill& f, int y, int b0, int b1) {
    before_read(f, y, y, 0, screen_width - 1);
    row.y = y;
    row.lo = b0;
    row.hi = b1;
    vga_match_bits(y, b0, b1, f.color, f.border, row.bits + b0);
}

void row_extend(Row& row, const Fill& f, int b) {
    if (b < row.lo) {
        int from = row.lo - fetch_chunk;
        if (from > b) from = b;
        if (from < 0) from = 0;
        vga_match_bits(row.y, from, row.lo - 1, f.color, f.border, row.bits + from);
        row.lo = from;
    } else {
        int to = row.hi + fetch_chunk;
        if (to < b) to = b;
        if (to > plane_row_bytes - 1) to = plane_row_bytes - 1;
        vga_match_bits(row.y, row.hi + 1, to, f.color, f.border, row.bits + row.hi + 1);
        row.hi = to;
    }
}

inline void row_need(Row& row, const Fill& f, int b) {
    if (b < row.lo || b > row.hi) row_extend(row, f, b);
}

bool row_stop(Row& row, const Fill& f, int x) {
    row_need(row, f, x >> 3);
    return row.bits[x >> 3] & (0x80 >> (x & 7));
}

inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    __builtin_memcpy(&v, p, 4);
    return v;
}

// Bits l..r (l <= r) of a row of bytes.
void set_bits(uint8_t* bytes, int l, int r) {
    int b0 = l >> 3, b1 = r >> 3;
    uint8_t m0 = uint8_t(0xFF >> (l & 7)), m1 = uint8_t(0xFF << (7 - (r & 7)));
    if (b0 == b1) {
        bytes[b0] |= uint8_t(m0 & m1);
        return;
    }
    bytes[b0] |= m0;
    if (b1 - b0 > 1) __builtin_memset(bytes + b0 + 1, 0xFF, size_t(b1 - b0 - 1));
    bytes[b1] |= m1;
}

// The first byte of bits[b..last] that is not zero, or last + 1; and the
// last of bits[first..b], or first - 1. Four bytes a step where they can.
int nonzero_right(const uint8_t* bits, int b, int last) {
    while (b + 3 <= last && load32(bits + b) == 0)
        b += 4;
    while (b <= last && bits[b] == 0)
        ++b;
    return b;
}

int nonzero_left(const uint8_t* bits, int b, int first) {
    while (b - 3 >= first && load32(bits + b - 3) == 0)
        b -= 4;
    while (b >= first && bits[b] == 0)
        --b;
    return b;
}

// The ends of the open run through x (x itself open): open bytes skipped
// as a whole, the stop within a byte found by a bit scan.
int left_end(Row& row, const Fill& f, int x) {
    int b = x >> 3;
    unsigned stops = row.bits[b] & (0xFF00u >> (x & 7)) & 0xFFu; // left of x in its byte
    while (stops == 0) {
        if (b == 0) return 0;
        row_need(row, f, b - 1);
        b = nonzero_left(row.bits, b - 1, row.lo);
        if (b < row.lo) {
            b = row.lo; // all open down to lo: load further left
            continue;
        }
        stops = row.bits[b];
    }
    return 8 * b + 8 - __builtin_ctz(stops);
}

int right_end(Row& row, const Fill& f, int x) {
    int b = x >> 3;
    unsigned stops = row.bits[b] & (0x7Fu >> (x & 7)); // right of x in its byte
    while (stops == 0) {
        if (b == plane_row_bytes - 1) return screen_width - 1;
        row_need(row, f, b + 1);
        b = nonzero_right(row.bits, b + 1, row.hi);
        if (b > row.hi) {
            b = row.hi;
            continue;
        }
        stops = row.bits[b];
    }
    return 8 * b + __builtin_clz(stops) - 25;
}

// The first open pixel in x..r, or r + 1; bytes x..r must be loaded.
int next_open(const Row& row, int x, int r) {
    if (x > r) return r + 1;
    const int last = r >> 3;
    int b = x >> 3;
    unsigned open = ~unsigned(row.bits[b]) & (0xFFu >> (x & 7)) & 0xFFu;
    while (open == 0) {
        if (++b > last) return r + 1;
        while (b + 3 <= last && load32(row.bits + b) == 0xFFFFFFFFu)
            b += 4;
        open = ~unsigned(row.bits[b]) & 0xFFu;
    }
    int p = 8 * b + __builtin_clz(open) - 24;
    return p <= r ? p : r + 1;
}

void spill_mark(Fill& f, int y, int l, int r) {
    uint16_t off = uint16_t(y * plane_row_bytes);
    uint8_t bytes[plane_row_bytes];
    int b0 = l >> 3, b1 = r >> 3;
    uint16_t n = uint16_t(b1 - b0 + 1);
    far_read(f.spill_seg, uint16_t(off + b0), bytes + b0, n);
    set_bits(bytes, l, r);
    far_write(f.spill_seg, uint16_t(off + b0), bytes + b0, n);
    f.spill_rows[y >> 3] |= uint8_t(1 << (y & 7));
}

// The block is taken from DOS for this fill only and given back at its end.
void start_spill(Fill& f) {
    if (allocate_paragraphs(spill_paragraphs, f.spill_seg) != 0)
        fatal(error_out_of_memory, "Out of memory");
    uint8_t zeros[plane_row_bytes] = {};
    for (int y = 0; y < screen_height; ++y)
        far_write(f.spill_seg, uint16_t(y * plane_row_bytes), zeros, plane_row_bytes);
    f.spilling = true;
    for (uint16_t i = 0; i < f.depth; ++i)
        spill_mark(f, stack[i].y, stack[i].l, stack[i].r);
    f.depth = 0;
}

void push(Fill& f, int y, int l, int r, int dir, bool same_width) {
    if (y < 0 || y >= screen_height) return;
    if (!f.spilling && f.depth == stack_limit) start_spill(f);
    if (f.spilling) {
        spill_mark(f, y, l, r);
        return;
    }
    stack[f.depth++] = Pending{int16_t(y), int16_t(l), int16_t(r), int8_t(dir), same_width};
}

// Colours pixels a..b of the row and counts them as stopping from now on.
void fill_run(Fill& f, Row& row, int a, int b) {
    add_rows(f, a, b, row.y, row.y);
    set_bits(row.bits, a, b);
}

// Fills the rows from e.y on that are bounded by the walls of e's range
// and moves e past them; false when that leaves the screen.
bool fill_bounded_rows(Fill& f, Pending& e) {
    for (int batch = first_batch;; batch = batch * 4 < screen_height ? batch * 4 : screen_height) {
        const int far_y = e.y + e.dir * (batch - 1);
        before_read(f, e.dir > 0 ? e.y : far_y, e.dir > 0 ? far_y : e.y, e.l - 1, e.r + 1);
        const int k = vga_bounded_rows(e.l, e.r, e.y, e.dir, batch, f.color, f.border);
        if (k > 0) {
            const int last = e.y + e.dir * (k - 1);
            add_rows(f, e.l, e.r, e.dir > 0 ? e.y : last, e.dir > 0 ? last : e.y);
            e.y = int16_t(last + e.dir);
            if (e.y < 0 || e.y >= screen_height) return false;
        }
        if (k < batch) return true;
    }
}

void process(Fill& f, Pending e) {
    // A bounded row would be filled with exactly e's range and hand it on.
    if (e.same_width && !fill_bounded_rows(f, e)) return;
    Row row;
    row_load(row, f, e.y, e.l >> 3, e.r >> 3);
    int x = e.l;
    for (;;) {
        x = next_open(row, x, e.r);
        if (x > e.r) return;
        // Only a run through e.l can reach further left: before any later
        // run there is a stopping pixel.
        int a = x == e.l ? left_end(row, f, x) : x;
        int b = right_end(row, f, x);
        fill_run(f, row, a, b);
        push(f, e.y + e.dir, a, b, e.dir, a == e.l && b == e.r);
        if (a <= e.l - 2) push(f, e.y - e.dir, a, e.l - 2, -e.dir, false);
        if (b >= e.r + 2) push(f, e.y - e.dir, e.r + 2, b, -e.dir, false);
        x = b + 2;
    }
}

// Finishes a fill whose stack overflowed: every marked pixel that is still
// open starts a run; both neighbouring rows of the run get marked.
void drain_spill(Fill& f) {
    uint8_t zeros[plane_row_bytes] = {};
    bool any = true;
    while (any) {
        any = false;
        for (int y = 0; y < screen_height; ++y) {
            uint8_t bit = uint8_t(1 << (y & 7));
            if (!(f.spill_rows[y >> 3] & bit)) continue;
            any = true;
            f.spill_rows[y >> 3] &= uint8_t(~bit);
            uint8_t marks[plane_row_bytes];
            far_read(f.spill_seg, uint16_t(y * plane_row_bytes), marks, plane_row_bytes);
            far_write(f.spill_seg, uint16_t(y * plane_row_bytes), zeros, plane_row_bytes);
            Row row;
            row_load(row, f, y, 0, plane_row_bytes - 1);
            for (int x = 0; x < screen_width; ++x) {
                if (marks[x >> 3] == 0) {
                    x |= 7;
                    continue;
                }
                if (!(marks[x >> 3] & (0x80 >> (x & 7))) || row_stop(row, f, x)) continue;
                int a = left_end(row, f, x), b = right_end(row, f, x);
                fill_run(f, row, a, b);
                push(f, y - 1, a, b, -1, false);
                push(f, y + 1, a, b, 1, false);
                x = b;
            }
        }
    }
}

} // namespace

void set_flood_fill_stack_limit(uint16_t entries) {
    stack_limit =
        entries == 0 || entries > flood_fill_stack_entries ? flood_fill_stack_entries : entries;
}

void flood_fill(int x, int y, uint8_t fill, uint8_t border) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
    Fill f;
    f.color = fill;
    f.border = border;
    Row row;
    row_load(row, f, y, 0, plane_row_bytes - 1);
    if (row_stop(row, f, x)) return;
    int a = left_end(row, f, x), b = right_end(row, f, x);
    fill_run(f, row, a, b);
    push(f, y + 1, a, b, 1, true);
    push(f, y - 1, a, b, -1, true);
    while (f.depth > 0) {
        Pending e = stack[--f.depth];
        process(f, e);
    }
    if (f.spilling) {
        drain_spill(f);
        (void)free_paragraphs(f.spill_seg); // ours: a refusal only keeps it to the end
    }
    flush_rect(f);
}

} // namespace platform
