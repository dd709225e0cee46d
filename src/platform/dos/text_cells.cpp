// Graphics text cells drawn straight into display memory from the font the
// BIOS locates, with the pixels of the BIOS write string (text_cells.hpp).
// In this emulated BIOS a write-string call costs about 0.67 ms whatever its
// length, and a real BIOS plots pixel by pixel; here a glyph row is a load
// and a store.
//
// The cells end as n blocks in bc with the text exclusive-ored in with
// bc XOR fc: glyph pixels fc, the others bc. In write mode 3 with the
// latches holding bc in every pixel and Set/Reset holding fc, a glyph row
// written as it is gives exactly that, with no read of the screen.
#include "runtime.hpp"

#include "platform/memory.hpp"
#include "platform/text_cells.hpp"
#include "platform/video.hpp"
#include "pointer.hpp"
#include "text/bytes.hpp"
#include "vga_regs.hpp"

namespace platform {

namespace {

using namespace vga_regs;
namespace tc = text_cells;

// The 8 x 16 font, glyph c at font_seg:(font_base + 16 c) with font_base
// below 16; located at first use. Cells are drawn here only when its full
// block (219) is solid, as the blocks of the first write assume.
uint16_t font_seg = 0;
uint32_t font_base = 0;
enum : uint8_t { font_unknown, font_usable, font_unusable };
uint8_t font_state = font_unknown;

void locate_font() {
    uint16_t seg = 0, off = 0;
    get_font_address(seg, off);
    font_seg = uint16_t(seg + (off >> 4));
    font_base = off & 15u;
    bool usable = true;
    for (uint16_t r = 0; r < tc::glyph_rows; ++r)
        usable = usable &&
                 peek(font_seg, uint16_t(font_base + tc::glyph_rows * kvx::full_block + r)) == 0xFF;
    font_state = usable ? font_usable : font_unusable;
}

// What the direct drawing covers: plain colours, a start inside the grid
// and a run that ends before the last cell's wrap would scroll the screen.
// Bytes up to 13 (the control bytes among them) are found while drawing.
bool direct(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, uint16_t n) {
    if (peek(bda_segment, bda_video_mode) != mode_graphics || ((fc | bc) & 0xF0) != 0) return false;
    if (row >= tc::graphics_rows || column >= tc::columns || n > tc::columns) return false;
    if (uint16_t(row * tc::columns + column + n) >= tc::graphics_rows * tc::columns) return false;
    if (font_state == font_unknown) locate_font();
    return font_state == font_usable;
}

// Glyph rows two at a time: a word from the font, a byte to each row.
#define KVX_TWO_ROWS(f, a, b)                                                                      \
    "movw %%fs:" #f "(%%ebx,%%edx), %%ax\n\t"                                                      \
    "movb %%al, %%gs:" #a "(%%di)\n\t"                                                             \
    "movb %%ah, %%gs:" #b "(%%di)\n\t"

// n cells of one text row from display offset off; the registers and the
// latches are set up by the caller. Stops at a byte up to 13 and returns
// how many cells were left undrawn.
uint16_t draw_run(uint16_t off, const char* text, uint16_t n) {
    asm volatile("movw %[seg], %%fs\n"
                 "1:\n\t"
                 "movzbl (%%si), %%ebx\n\t"
                 "cmpb $13, %%bl\n\t"
                 "jbe 9f\n\t"
                 "incw %%si\n\t"
                 "shll $4, %%ebx\n\t" KVX_TWO_ROWS(0, 0, 80) KVX_TWO_ROWS(2, 160, 240)
                     KVX_TWO_ROWS(4, 320, 400) KVX_TWO_ROWS(6, 480, 560) KVX_TWO_ROWS(8, 640, 720)
                         KVX_TWO_ROWS(10, 800, 880) KVX_TWO_ROWS(12, 960, 1040)
                             KVX_TWO_ROWS(14, 1120, 1200) "incw %%di\n\t"
                                                          "decw %%cx\n\t"
                                                          "jnz 1b\n"
                                                          "9:"
                 : "+D"(off), "+S"(text), "+c"(n)
                 : [seg] "m"(font_seg), "d"(font_base)
                 : "eax", "ebx", "memory", "cc");
    return n;
}

#undef KVX_TWO_ROWS

} // namespace

void write_cells(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text,
                 uint16_t n) {
    if (n == 0) return;                   // both writes would change nothing
    if (n > tc::columns) n = tc::columns; // the most a caller may pass
    if (direct(row, column, fc, bc, n)) {
        pointer_off();
        select_vram();
        gc(gc_set_reset, bc);
        gc(gc_mode, mode_masked_set_reset);
        // The latches take bc in every pixel from the plane's last byte,
        // which the screen does not show: written whole in bc, read back.
        asm volatile("movb $0xFF, %%gs:0xFFFF\n\t"
                     "movb %%gs:0xFFFF, %%al"
                     :
                     :
                     : "eax", "memory");
        gc(gc_set_reset, fc);
        // At most 80 cells: the rest of this row, then after the wrap the
        // start of the next.
        uint16_t first = uint16_t(tc::columns - column);
        if (first > n) first = n;
        uint16_t left = draw_run(uint16_t(tc::cell_byte(row, column, 0)), text, first);
        if (left == 0 && first < n)
            left =
                draw_run(uint16_t(tc::cell_byte(row + 1, 0, 0)), text + first, uint16_t(n - first));
        gc(gc_mode, 0);
        pointer_on();
        if (left == 0) return;
        // A byte the direct drawing leaves to the BIOS: the block write
        // below repaints every cell drawn so far.
    }
    static char blocks[tc::columns];
    memset(blocks, kvx::full_block, n);
    bios_write_string(row, column, bc, blocks, n);
    bios_write_string(row, column, uint8_t(0x80 + ((bc ^ fc) & 0x7F)), text, n);
}

} // namespace platform
