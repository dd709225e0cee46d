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
#include <string.h>

#include "platform/memory.hpp"
#include "platform/text_cells.hpp"
#include "platform/video.hpp"
#include "pointer.hpp"
#include "vga_regs.hpp"

namespace platform {

namespace {

using namespace vga_regs;
namespace tc = text_cells;

constexpr uint8_t graphics_mode = 0x12;
constexpr char full_block = char(219);

// The 8 x 16 font, normalised so that every glyph lies in one segment:
// glyph c at font_seg:(font_base + 16 c). Located at first use.
uint16_t font_seg = 0, font_base = 0;
bool font_known = false;

void locate_font() {
    uint16_t seg = 0, off = 0;
    get_font_address(seg, off);
    font_seg = uint16_t(seg + (off >> 4));
    font_base = uint16_t(off & 15);
    font_known = true;
}

// What the direct drawing covers; anything else goes to the BIOS.
bool direct(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text, uint16_t n) {
    if (peek(0x40, 0x49) != graphics_mode || ((fc | bc) & 0xF0) != 0) return false;
    if (row >= tc::graphics_rows || column >= tc::columns || n > tc::columns) return false;
    // Without control bytes the walk is a straight run over the grid; it
    // must end before the last cell's wrap would scroll the screen.
    if (uint16_t(row * tc::columns + column + n) >= tc::graphics_rows * tc::columns) return false;
    for (uint16_t i = 0; i < n; ++i)
        if (tc::is_control(uint8_t(text[i]))) return false;
    return true;
}

// Glyph rows two at a time: a word from the font, a byte to each row.
#define KVX_TWO_ROWS(f, a, b)                                                                      \
    "movw %%fs:" #f "(%%bx), %%ax\n\t"                                                             \
    "movb %%al, %%gs:" #a "(%%di)\n\t"                                                             \
    "movb %%ah, %%gs:" #b "(%%di)\n\t"

// n cells of one text row from display offset off; the registers and the
// latches are set up by the caller.
void draw_run(uint16_t off, const char* text, uint16_t n) {
    asm volatile("movw %[seg], %%fs\n"
                 "1:\n\t"
                 "movzbw (%%si), %%bx\n\t"
                 "incw %%si\n\t"
                 "shlw $4, %%bx\n\t"
                 "addw %%dx, %%bx\n\t" KVX_TWO_ROWS(0, 0, 80) KVX_TWO_ROWS(2, 160, 240)
                     KVX_TWO_ROWS(4, 320, 400) KVX_TWO_ROWS(6, 480, 560) KVX_TWO_ROWS(8, 640, 720)
                         KVX_TWO_ROWS(10, 800, 880) KVX_TWO_ROWS(12, 960, 1040)
                             KVX_TWO_ROWS(14, 1120, 1200) "incw %%di\n\t"
                                                          "loop 1b"
                 : "+D"(off), "+S"(text), "+c"(n)
                 : "d"(font_base), [seg] "m"(font_seg)
                 : "eax", "ebx", "memory", "cc");
}

#undef KVX_TWO_ROWS

} // namespace

void write_cells(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text,
                 uint16_t n) {
    if (n == 0) return; // both writes would change nothing
    if (!direct(row, column, fc, bc, text, n)) {
        static char blocks[tc::columns];
        memset(blocks, full_block, n);
        bios_write_string(row, column, bc, blocks, n);
        bios_write_string(row, column, uint8_t(0x80 + ((bc ^ fc) & 0x7F)), text, n);
        return;
    }
    if (!font_known) locate_font();
    pointer_off();
    select_vram();
    gc(gc_set_reset, bc);
    gc(gc_mode, mode_masked_set_reset);
    // The latches take bc in every pixel from the plane's last byte, which
    // the screen does not show: written whole in bc, then read back.
    asm volatile("movb $0xFF, %%gs:0xFFFF\n\t"
                 "movb %%gs:0xFFFF, %%al"
                 :
                 :
                 : "eax", "memory");
    gc(gc_set_reset, fc);
    tc::Cursor c{row, column};
    while (n != 0) {
        uint16_t run = uint16_t(tc::columns - c.col);
        if (run > n) run = n;
        draw_run(uint16_t(tc::cell_byte(c.row, c.col, 0)), text, run);
        text += run;
        n = uint16_t(n - run);
        c.col = 0; // the wrap after column 80
        ++c.row;
    }
    gc(gc_mode, 0);
    pointer_on();
}

} // namespace platform
