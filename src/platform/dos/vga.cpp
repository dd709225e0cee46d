// The plane device of mode 12h on real VGA hardware: display memory at
// A000h, reached through GS (loaded by every entry point; nothing else uses
// it), and the Sequencer and Graphics Controller registers.
//
// Every function leaves the registers as the BIOS set them for the mode
// (write mode 0, read mode 0, Set/Reset disabled, Bit Mask FFh, Map Mask
// 0Fh, Read Map 0, Color Don't Care 0Fh): the BIOS write-string and the
// mouse driver draw with them as they are.
//
// Costs that shape the code: an emulator charges a port write about as
// much as 17 instructions and a rep string step as one instruction,
// whatever its width, so the loops set the registers once per call and
// move dwords where they can.
#include "platform/vga.hpp"

#include "platform/memory.hpp"
#include "vga_regs.hpp"

namespace platform {

namespace {

using namespace vga_regs;

inline uint8_t vram_read(uint16_t off) {
    uint8_t v;
    asm volatile("movb %%gs:(%w1), %0" : "=q"(v) : "b"(off) : "memory");
    return v;
}

// Loads the latches from the byte and writes value over it: with the Bit
// Mask, only the selected bits take the new data.
inline void vram_latch_write(uint16_t off, uint8_t value) {
    asm volatile("movb %%gs:(%w0), %%al\n\t"
                 "movb %b1, %%gs:(%w0)"
                 :
                 : "b"(off), "q"(value)
                 : "eax", "memory");
}

// n bytes of display memory at GS:off into near memory, and ORed into it.
inline void vram_copy_in(uint16_t off, uint8_t* out, uint16_t n) {
    uint16_t dwords = uint16_t(n >> 2);
    asm volatile("rep movsl %%gs:(%%si), %%es:(%%di)\n\t"
                 "movw %%dx, %%cx\n\t"
                 "rep movsb %%gs:(%%si), %%es:(%%di)"
                 : "+S"(off), "+D"(out), "+c"(dwords)
                 : "d"(uint16_t(n & 3))
                 : "memory");
}

inline void vram_or_in(uint16_t off, uint8_t* out, uint16_t n) {
    if (uint16_t dwords = uint16_t(n >> 2))
        asm volatile("1:\n\t"
                     "lodsl %%gs:(%%si), %%eax\n\t"
                     "orl %%eax, (%%di)\n\t"
                     "addw $4, %%di\n\t"
                     "loop 1b"
                     : "+S"(off), "+D"(out), "+c"(dwords)
                     :
                     : "eax", "memory", "cc");
    for (n &= 3; n != 0; --n)
        *out++ |= vram_read(off++);
}

inline uint16_t row_offset(int y) {
    return uint16_t(y * plane_row_bytes);
}

// Read mode 1 with Color Don't Care set to the planes where a and b agree
// matches both colours in one read when they differ in at most one plane;
// returns whether that is so.
bool compare_setup(uint8_t a, uint8_t b) {
    uint8_t differ = uint8_t((a ^ b) & 0x0F);
    bool one_read = (differ & (differ - 1)) == 0;
    gc(gc_mode, mode_compare);
    gc(gc_color_dont_care, one_read ? uint8_t(0x0F & ~differ) : 0x0F);
    gc(gc_color_compare, a);
    return one_read;
}

void compare_end() {
    gc(gc_color_compare, 0);
    gc(gc_color_dont_care, 0x0F);
    gc(gc_mode, 0);
}

// Pixels x1..x2 within byte k (0 when none).
uint8_t range_bits(int k, int x1, int x2) {
    int lo = x1 > 8 * k ? x1 : 8 * k, hi = x2 < 8 * k + 7 ? x2 : 8 * k + 7;
    if (lo > hi) return 0;
    return uint8_t((0xFF >> (lo & 7)) & (0xFF << (7 - (hi & 7))));
}

// What the row loops of vga_bounded_rows read besides registers: static,
// so that the loops address them absolutely while they borrow EBP.
struct BoundScan {
    uint16_t count;   // dwords or bytes scanned between the edge bytes
    uint16_t advance; // from the end of one row's scan to the next row's start
    uint16_t mask;    // bits of DL (left byte) and DH (right byte) that count
    uint16_t edges;   // of those, the ones that must be set: the edge pixels
};
BoundScan bound;
uint16_t bound_bytes[screen_height]; // per row: the edge bytes of the first compare

// One pass of vga_bounded_rows over display memory in read mode 1 (a read
// gives 1 bits where the pixel matches). Per row: the left edge byte into
// DL, the whole bytes between scanned for zero by SCAN, the right edge byte
// (at BX from where the scan ends) into DH, then KEEP. ES:DI walks the rows;
// BP counts from -2 * rows up to 0 and indexes the per-row words below SI.
// CX goes in as -2 * rows and comes out as BP where the pass stopped.
#define KVX_BOUND_PASS(SCAN, KEEP)                                                                 \
    "pushl %%ebp\n\t"                                                                              \
    "pushw %%es\n\t"                                                                               \
    "pushw %%gs\n\t"                                                                               \
    "popw %%es\n\t"                                                                                \
    "movw %%cx, %%bp\n\t"                                                                          \
    "xorl %%eax, %%eax\n\t"                                                                        \
    "xorw %%cx, %%cx\n"                                                                            \
    "1:\n\t"                                                                                       \
    "movb %%es:-1(%%di), %%dl\n\t" SCAN "movb %%es:(%%bx,%%di), %%dh\n\t" KEEP                     \
    "addw %[advance], %%di\n\t"                                                                    \
    "addw $2, %%bp\n\t"                                                                            \
    "jnz 1b\n"                                                                                     \
    "9:\n\t"                                                                                       \
    "movw %%bp, %%cx\n\t"                                                                          \
    "popw %%es\n\t"                                                                                \
    "popl %%ebp"

// Whole dwords, then the last dword of the bytes between (which repeats
// part of the scan when their count is a multiple of 4).
#define KVX_SCAN_DWORDS                                                                            \
    "movw %[count], %%cx\n\t"                                                                      \
    "repe scasl\n\t"                                                                               \
    "jnz 9f\n\t"                                                                                   \
    "cmpl %%eax, %%es:-4(%%bx,%%di)\n\t"                                                           \
    "jnz 9f\n\t"
// Up to 3 bytes; CX is 0 on entry, so the OR sets ZF for none.
#define KVX_SCAN_BYTES                                                                             \
    "orw %[count], %%cx\n\t"                                                                       \
    "repe scasb\n\t"                                                                               \
    "jnz 9f\n\t"
#define KVX_KEEP_EDGES "movw %%dx, %%ds:(%%bp,%%si)\n\t"
#define KVX_CHECK_EDGES                                                                            \
    "orw %%ds:(%%bp,%%si), %%dx\n\t"                                                               \
    "andw %[mask], %%dx\n\t"                                                                       \
    "cmpw %[edges], %%dx\n\t"                                                                      \
    "jne 9f\n\t"

// Runs one pass over rows rows from offset start; returns how many passed.
int bound_pass(bool dwords, bool check, uint16_t start, uint16_t to_right, int rows) {
    uint16_t counter = uint16_t(-2 * rows);
    uint16_t* words = bound_bytes + rows;
    if (dwords && check)
        asm volatile(KVX_BOUND_PASS(KVX_SCAN_DWORDS, KVX_CHECK_EDGES)
                     : "+c"(counter), "+D"(start)
                     : "S"(words),
                       "b"(to_right), [count] "m"(bound.count), [advance] "m"(bound.advance),
                       [mask] "m"(bound.mask), [edges] "m"(bound.edges)
                     : "eax", "edx", "memory", "cc");
    else if (dwords)
        asm volatile(KVX_BOUND_PASS(KVX_SCAN_DWORDS, KVX_KEEP_EDGES)
                     : "+c"(counter), "+D"(start)
                     : "S"(words),
                       "b"(to_right), [count] "m"(bound.count), [advance] "m"(bound.advance)
                     : "eax", "edx", "memory", "cc");
    else if (check)
        asm volatile(KVX_BOUND_PASS(KVX_SCAN_BYTES, KVX_CHECK_EDGES)
                     : "+c"(counter), "+D"(start)
                     : "S"(words),
                       "b"(to_right), [count] "m"(bound.count), [advance] "m"(bound.advance),
                       [mask] "m"(bound.mask), [edges] "m"(bound.edges)
                     : "eax", "edx", "memory", "cc");
    else
        asm volatile(KVX_BOUND_PASS(KVX_SCAN_BYTES, KVX_KEEP_EDGES)
                     : "+c"(counter), "+D"(start)
                     : "S"(words),
                       "b"(to_right), [count] "m"(bound.count), [advance] "m"(bound.advance)
                     : "eax", "edx", "memory", "cc");
    return rows + int16_t(counter) / 2;
}

#undef KVX_BOUND_PASS
#undef KVX_SCAN_DWORDS
#undef KVX_SCAN_BYTES
#undef KVX_KEEP_EDGES
#undef KVX_CHECK_EDGES

// Strides of the row loop of vga_fill_rect, read from memory.
struct RectRows {
    uint16_t dwords, bytes; // of the bytes between the two edge bytes
    uint16_t skip;          // from a row's right edge byte to the next row's left one
};
RectRows rect;

// The divisor of vga_line_pixels, read by its loops from memory.
uint32_t line_run;

// Strides of the row copies below, read from memory.
struct RowCopy {
    uint16_t dwords, bytes;      // of each row: n / 4 and n % 4
    uint16_t src_skip, dst_skip; // from the end of one row to the next
};
RowCopy copy;

} // namespace

uint8_t vga_read_pixel(int x, int y) {
    select_vram();
    uint16_t off = uint16_t(row_offset(y) + (x >> 3));
    uint8_t bit = uint8_t(0x80 >> (x & 7));
    uint8_t color = 0;
    for (int p = 3; p >= 0; --p) {
        gc(gc_read_map, uint8_t(p));
        color = uint8_t(color << 1 | ((vram_read(off) & bit) ? 1 : 0));
    }
    return color; // the loop ends on Read Map 0
}

void vga_write_pixel(int x, int y, uint8_t color) {
    select_vram();
    gc(gc_set_reset, color);
    gc(gc_enable_set_reset, 0x0F);
    gc(gc_bit_mask, uint8_t(0x80 >> (x & 7)));
    vram_latch_write(uint16_t(row_offset(y) + (x >> 3)), 0xFF);
    gc(gc_enable_set_reset, 0);
    gc(gc_bit_mask, 0xFF);
}

void vga_fill_span(int x1, int x2, int y, uint8_t color) {
    vga_fill_rect(x1, y, x2, y, color);
}

void vga_fill_rect(int x1, int y1, int x2, int y2, uint8_t color) {
    select_vram();
    // Write mode 3: the byte written is the mask of the pixels that take
    // the Set/Reset colour, the others keep the latches. Whole bytes are
    // written as FFh with no read; an edge byte is compared first, which
    // loads the latches, then written with its mask. Two port writes set
    // it up, one puts it back.
    gc(gc_set_reset, color);
    gc(gc_mode, mode_masked_set_reset);
    uint16_t rows = uint16_t(y2 - y1 + 1);
    const uint16_t first = uint16_t(x1 >> 3), last = uint16_t(x2 >> 3);
    uint16_t off = uint16_t(row_offset(y1) + first);
    const uint8_t left_mask = uint8_t(0xFF >> (x1 & 7));
    const uint8_t right_mask = uint8_t(0xFF << (7 - (x2 & 7)));
    if (first == last) {
        asm volatile("1:\n\t"
                     "cmpb %%al, %%gs:(%%di)\n\t"
                     "movb %%al, %%gs:(%%di)\n\t"
                     "addw %[row], %%di\n\t"
                     "loop 1b"
                     : "+D"(off), "+c"(rows)
                     : "a"(uint8_t(left_mask & right_mask)), [row] "i"(plane_row_bytes)
                     : "memory", "cc");
    } else if (first == 0 && last == plane_row_bytes - 1 && (left_mask & right_mask) == 0xFF) {
        // Whole rows: one run.
        uint16_t dwords = uint16_t(rows * (plane_row_bytes / 4));
        asm volatile("pushw %%es\n\t"
                     "pushw %%gs\n\t"
                     "popw %%es\n\t"
                     "rep stosl\n\t"
                     "popw %%es"
                     : "+D"(off), "+c"(dwords)
                     : "a"(0xFFFFFFFFu)
                     : "memory");
    } else {
        const uint16_t between = uint16_t(last - first - 1);
        rect.dwords = uint16_t(between >> 2);
        rect.bytes = uint16_t(between & 3);
        rect.skip = uint16_t(plane_row_bytes - (last - first));
        asm volatile("pushw %%es\n\t"
                     "pushw %%gs\n\t"
                     "popw %%es\n"
                     "1:\n\t"
                     "cmpb %%al, %%es:(%%di)\n\t"
                     "movb %%bl, %%es:(%%di)\n\t"
                     "incw %%di\n\t"
                     "movw %[dwords], %%cx\n\t"
                     "rep stosl\n\t"
                     "movw %[bytes], %%cx\n\t"
                     "rep stosb\n\t"
                     "cmpb %%al, %%es:(%%di)\n\t"
                     "movb %%bh, %%es:(%%di)\n\t"
                     "addw %[skip], %%di\n\t"
                     "decw %%dx\n\t"
                     "jnz 1b\n\t"
                     "popw %%es"
                     : "+D"(off), "+d"(rows)
                     : "a"(0xFFFFFFFFu), "b"(uint16_t(left_mask | right_mask << 8)),
                       [dwords] "m"(rect.dwords), [bytes] "m"(rect.bytes), [skip] "m"(rect.skip)
                     : "ecx", "memory", "cc");
    }
    gc(gc_mode, 0);
}

void vga_match_bits(int y, int byte0, int byte1, uint8_t a, uint8_t b, uint8_t* out) {
    select_vram();
    uint16_t off = uint16_t(row_offset(y) + byte0);
    uint16_t n = uint16_t(byte1 - byte0 + 1);
    bool one_read = compare_setup(a, b);
    vram_copy_in(off, out, n);
    if (!one_read) {
        gc(gc_color_compare, b);
        vram_or_in(off, out, n);
    }
    compare_end();
}

int vga_bounded_rows(int x1, int x2, int y, int dir, int max_rows, uint8_t a, uint8_t b) {
    int limit = dir > 0 ? screen_height - y : y + 1;
    if (max_rows > limit) max_rows = limit;
    if (max_rows <= 0) return 0;
    // The bytes holding the edge pixels (or the range's own ends at the
    // screen's edges); every byte between them lies inside the range.
    const bool has_left = x1 > 0, has_right = x2 < screen_width - 1;
    const int lp = has_left ? x1 - 1 : x1, rp = has_right ? x2 + 1 : x2;
    const int lb = lp >> 3, rb = rp >> 3;
    const int between = rb - lb - 1; // -1 when both edges share a byte
    const uint8_t edge_l = has_left ? uint8_t(0x80 >> (lp & 7)) : 0;
    const uint8_t edge_r = has_right ? uint8_t(0x80 >> (rp & 7)) : 0;
    bound.mask =
        uint16_t((range_bits(lb, x1, x2) | edge_l) | (range_bits(rb, x1, x2) | edge_r) << 8);
    bound.edges = uint16_t(edge_l | edge_r << 8);
    const bool dwords = between >= 4;
    const uint16_t scanned = uint16_t(dwords ? between & ~3 : between > 0 ? between : 0);
    bound.count = uint16_t(dwords ? between >> 2 : scanned);
    bound.advance = uint16_t(dir * plane_row_bytes - scanned);
    const uint16_t start = uint16_t(row_offset(y) + lb + 1);
    const uint16_t to_right = uint16_t(rb - (lb + 1 + scanned));

    select_vram();
    int rows = max_rows;
    if (compare_setup(a, b)) {
        __builtin_memset(bound_bytes, 0, sizeof(uint16_t) * unsigned(rows));
    } else {
        rows = bound_pass(dwords, false, start, to_right, rows);
        gc(gc_color_compare, b);
    }
    if (rows > 0) rows = bound_pass(dwords, true, start, to_right, rows);
    compare_end();
    return rows;
}

void vga_line_pixels(int x, int y, int count, int sy, bool x_major, uint32_t err, uint32_t rise,
                     uint32_t run, uint8_t color) {
    select_vram();
    // Write mode 3: the byte written, within the Bit Mask (FFh), selects
    // the pixels that take the Set/Reset colour; the rest keep the latches.
    // In read mode 1 with Color Don't Care 0 a read gives FFh, so one AND
    // loads the latches and writes the pixel's bit: no port access a pixel.
    gc(gc_set_reset, color);
    gc(gc_mode, mode_compare | mode_masked_set_reset);
    gc(gc_color_dont_care, 0);
    line_run = run;
    uint16_t off = uint16_t(row_offset(y) + (x >> 3));
    uint16_t bit = uint16_t(0x80 >> (x & 7)); // AL; AH gathers in the x-major loop
    int32_t e = int32_t(err) - int32_t(run);  // in [-run, 0): k steps when it reaches 0
    uint16_t step = uint16_t(sy * plane_row_bytes);
    uint16_t n = uint16_t(count);
    if (x_major) // pixels of one byte and row gathered in AH, written together
        asm volatile("xorb %%ah, %%ah\n"
                     "1:\n\t"
                     "orb %%al, %%ah\n\t"
                     "addl %%edx, %%esi\n\t"
                     "jl 2f\n\t"
                     "subl %[run], %%esi\n\t"
                     "andb %%ah, %%gs:(%%di)\n\t"
                     "xorb %%ah, %%ah\n\t"
                     "addw %%bx, %%di\n"
                     "2:\n\t"
                     "rorb $1, %%al\n\t"
                     "jnc 3f\n\t"
                     "andb %%ah, %%gs:(%%di)\n\t"
                     "xorb %%ah, %%ah\n\t"
                     "incw %%di\n"
                     "3:\n\t"
                     "loop 1b\n\t"
                     "andb %%ah, %%gs:(%%di)"
                     : "+D"(off), "+S"(e), "+c"(n), "+a"(bit)
                     : "b"(step), "d"(rise), [run] "m"(line_run)
                     : "memory", "cc");
    else // one pixel a row, two rows a pass; the bit moves right when k steps
        asm volatile("shrw $1, %%cx\n\t" // odd counts enter at the second pixel
                     "jnc 1f\n\t"
                     "incw %%cx\n\t"
                     "jmp 4f\n"
                     "1:\n\t"
                     "andb %%al, %%gs:(%%di)\n\t"
                     "addw %%bx, %%di\n\t"
                     "addl %%edx, %%esi\n\t"
                     "jl 4f\n\t"
                     "subl %[run], %%esi\n\t"
                     "rorb $1, %%al\n\t"
                     "adcw $0, %%di\n"
                     "4:\n\t"
                     "andb %%al, %%gs:(%%di)\n\t"
                     "addw %%bx, %%di\n\t"
                     "addl %%edx, %%esi\n\t"
                     "jl 3f\n\t"
                     "subl %[run], %%esi\n\t"
                     "rorb $1, %%al\n\t"
                     "adcw $0, %%di\n"
                     "3:\n\t"
                     "loop 1b"
                     : "+D"(off), "+S"(e), "+c"(n), "+a"(bit)
                     : "b"(step), "d"(rise), [run] "m"(line_run)
                     : "memory", "cc");
    gc(gc_mode, 0);
    gc(gc_color_dont_care, 0x0F);
}

void vga_glyph_rows(int x, int y, int r0, int r1, const char* text, uint16_t n, uint16_t font_seg,
                    const uint32_t* glyph_offsets, uint8_t color) {
    select_vram();
    // Write mode 3 with Set/Reset holding the colour, read mode 1 with
    // Color Don't Care 0: each AND loads the latches and writes the glyph
    // bits as the mask of the pixels that take the colour. A byte off the
    // screen's side gets mask 0, which writes back what the latches hold:
    // nothing changes there (an address one byte before or after a row is
    // the neighbouring row's edge byte or the unseen last byte).
    gc(gc_set_reset, color);
    gc(gc_mode, mode_compare | mode_masked_set_reset);
    gc(gc_color_dont_care, 0);
    const uint16_t shift = uint16_t(x & 7);
    const uint16_t rows = uint16_t(r1 - r0 + 1);
    const uint16_t top = row_offset(y + r0);
    int left = x >> 3; // the character's left byte; the right one follows
    for (uint16_t i = 0; i < n; ++i, ++left) {
        if (left < -1 || left >= int(plane_row_bytes)) continue;
        uint16_t keep =
            uint16_t((left >= 0 ? 0xFF00 : 0) | (left + 1 < int(plane_row_bytes) ? 0xFF : 0));
        uint32_t at = glyph_offsets[uint8_t(text[i])] + uint32_t(r0);
        uint16_t seg = uint16_t(font_seg + (at >> 4)), src = uint16_t(at & 15);
        uint16_t dst = uint16_t(top + left), count = rows;
        // AH the left byte's bits, AL the right one's.
        asm volatile("movw %[seg], %%fs\n"
                     "1:\n\t"
                     "movb %%fs:(%%si), %%ah\n\t"
                     "xorb %%al, %%al\n\t"
                     "incw %%si\n\t"
                     "shrw %%cl, %%ax\n\t"
                     "andw %%bx, %%ax\n\t"
                     "andb %%ah, %%gs:(%%di)\n\t"
                     "andb %%al, %%gs:1(%%di)\n\t"
                     "addw %[row], %%di\n\t"
                     "decw %%dx\n\t"
                     "jnz 1b"
                     : "+S"(src), "+D"(dst), "+d"(count)
                     : [seg] "m"(seg), [row] "i"(plane_row_bytes), "c"(shift), "b"(keep)
                     : "eax", "memory", "cc");
    }
    gc(gc_mode, 0);
    gc(gc_color_dont_care, 0x0F);
}

void vga_rect_to_far(int plane, uint16_t vga_off, uint16_t n, uint16_t rows, uint16_t seg,
                     uint16_t off) {
    if (n == 0 || rows == 0) return;
    select_vram();
    gc(gc_read_map, uint8_t(plane));
    copy.dwords = uint16_t(n >> 2);
    copy.bytes = uint16_t(n & 3);
    copy.src_skip = uint16_t(plane_row_bytes - n);
    asm volatile("pushw %%es\n\t"
                 "movw %w[seg], %%es\n"
                 "1:\n\t"
                 "movw %[dwords], %%cx\n\t"
                 "rep movsl %%gs:(%%si), %%es:(%%di)\n\t"
                 "movw %[bytes], %%cx\n\t"
                 "rep movsb %%gs:(%%si), %%es:(%%di)\n\t"
                 "addw %[skip], %%si\n\t"
                 "decw %%dx\n\t"
                 "jnz 1b\n\t"
                 "popw %%es"
                 : "+S"(vga_off), "+D"(off), "+d"(rows)
                 : [seg] "r"(seg), [dwords] "m"(copy.dwords), [bytes] "m"(copy.bytes),
                   [skip] "m"(copy.src_skip)
                 : "ecx", "memory", "cc");
    gc(gc_read_map, 0);
}

void vga_far_to_rect(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                     uint16_t rows, uint8_t first_mask, uint8_t last_mask) {
    if (n == 0 || rows == 0) return;
    select_vram();
    map_mask(uint8_t(1 << plane));
    if (n == 1) {
        first_mask &= last_mask;
        last_mask = 0xFF;
    }
    const uint16_t stride = n;
    // The edge columns keep the bits outside their masks from the latches.
    auto column = [&](uint16_t src, uint16_t dst, uint8_t mask) {
        gc(gc_bit_mask, mask);
        uint16_t left = rows;
        asm volatile("pushw %%es\n\t"
                     "pushw %%gs\n\t"
                     "popw %%es\n\t"
                     "movw %w[seg], %%fs\n"
                     "1:\n\t"
                     "movb %%es:(%%di), %%al\n\t"
                     "movb %%fs:(%%si), %%al\n\t"
                     "movb %%al, %%es:(%%di)\n\t"
                     "addw %%bx, %%si\n\t"
                     "addw %[row], %%di\n\t"
                     "loop 1b\n\t"
                     "popw %%es"
                     : "+S"(src), "+D"(dst), "+c"(left)
                     : [seg] "r"(seg), "b"(stride), [row] "i"(plane_row_bytes)
                     : "eax", "memory", "cc");
        gc(gc_bit_mask, 0xFF);
    };
    if (first_mask != 0xFF) {
        column(off, vga_off, first_mask);
        ++off;
        ++vga_off;
        --n;
    }
    if (n > 0 && last_mask != 0xFF) {
        --n;
        column(uint16_t(off + n), uint16_t(vga_off + n), last_mask);
    }
    if (n > 0) {
        copy.dwords = uint16_t(n >> 2);
        copy.bytes = uint16_t(n & 3);
        copy.src_skip = uint16_t(stride - n);
        copy.dst_skip = uint16_t(plane_row_bytes - n);
        asm volatile("pushw %%es\n\t"
                     "pushw %%gs\n\t"
                     "popw %%es\n\t"
                     "movw %w[seg], %%fs\n"
                     "1:\n\t"
                     "movw %[dwords], %%cx\n\t"
                     "rep movsl %%fs:(%%si), %%es:(%%di)\n\t"
                     "movw %[bytes], %%cx\n\t"
                     "rep movsb %%fs:(%%si), %%es:(%%di)\n\t"
                     "addw %[src_skip], %%si\n\t"
                     "addw %[dst_skip], %%di\n\t"
                     "decw %%dx\n\t"
                     "jnz 1b\n\t"
                     "popw %%es"
                     : "+S"(off), "+D"(vga_off), "+d"(rows)
                     : [seg] "r"(seg), [dwords] "m"(copy.dwords), [bytes] "m"(copy.bytes),
                       [src_skip] "m"(copy.src_skip), [dst_skip] "m"(copy.dst_skip)
                     : "ecx", "memory", "cc");
    }
    map_mask(0x0F);
}

void vga_plane_to_far(int plane, uint16_t vga_off, uint16_t seg, uint16_t off, uint16_t n) {
    vga_rect_to_far(plane, vga_off, n, 1, seg, off);
}

void vga_far_to_plane(int plane, uint16_t seg, uint16_t off, uint16_t vga_off, uint16_t n,
                      uint8_t first_mask, uint8_t last_mask) {
    vga_far_to_rect(plane, seg, off, vga_off, n, 1, first_mask, last_mask);
}

bool vga_in_retrace() {
    uint8_t v;
    asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(uint16_t(0x3DA)));
    return (v & 0x08) != 0;
}

} // namespace platform
