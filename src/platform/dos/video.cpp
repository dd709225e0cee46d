// Video BIOS (INT 10h) and the text output of the 80 x 25 mode, which goes
// through the BIOS too so that it works in whatever text mode is set.
#include "platform/video.hpp"

#include "platform/dos_numbers.hpp"
#include "platform/memory.hpp"

namespace platform {

namespace {

struct Regs {
    uint16_t ax, bx, cx, dx;
};

// Some BIOSes lose BP (and SI/DI) in INT 10h, so BP is kept on the stack.
__attribute__((noinline)) void int10(Regs& r) {
    asm volatile("pushl %%ebp\n\t"
                 "int %[vector]\n\t"
                 "popl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
                 : [vector] "i"(int_video)
                 : "esi", "edi", "memory", "cc");
}

inline uint16_t near(const void* p) {
    return uint16_t(uintptr_t(p));
}

uint8_t text_attribute = 0x07;
uint16_t shown_cursor_shape = 0x0607; // put back by text_show_cursor(true)

struct Cursor {
    uint8_t row, column, rows, columns;
};

Cursor read_cursor() {
    Regs mode{0x0F00, 0, 0, 0};
    int10(mode);
    Regs pos{0x0300, 0, 0, 0};
    int10(pos);
    uint8_t last_row = peek(bda_segment, bda_rows);
    return Cursor{uint8_t(pos.dx >> 8), uint8_t(pos.dx),
                  uint8_t(last_row ? last_row + 1 : text_rows), uint8_t(mode.ax >> 8)};
}

void move_cursor(uint8_t row, uint8_t column) {
    Regs r{0x0200, 0, 0, uint16_t(row << 8 | column)};
    int10(r);
}

// Scrolls the window up by lines (0 = clear it), filling with the current
// colours.
void scroll_up(uint8_t lines, const Cursor& c) {
    Regs r{uint16_t(0x0600 | lines), uint16_t(text_attribute << 8), 0,
           uint16_t((c.rows - 1) << 8 | (c.columns - 1))};
    int10(r);
}

// Next row; scrolls when the cursor is on the last one.
void next_row(Cursor& c) {
    c.column = 0;
    if (c.row + 1 < c.rows)
        ++c.row;
    else
        scroll_up(1, c);
}

} // namespace

void set_video_mode(uint8_t mode) {
    Regs r{mode, 0, 0, 0};
    int10(r);
    text_attribute = 0x07;
    shown_cursor_shape = 0x0607; // what the mode set leaves
}

void get_font_address(uint16_t& seg, uint16_t& off) {
    uint16_t s = 0x1130, o = 0, bx = 0x0600;
    // ES:BP comes back; ES must be DS again afterwards.
    asm volatile("pushw %%es\n\t"
                 "pushl %%ebp\n\t"
                 "int %[vector]\n\t"
                 "movw %%es, %%ax\n\t"
                 "movw %%bp, %%cx\n\t"
                 "popl %%ebp\n\t"
                 "popw %%es"
                 : "+a"(s), "+c"(o), "+b"(bx)
                 : [vector] "i"(int_video)
                 : "edx", "esi", "edi", "memory", "cc");
    seg = s;
    off = o;
}

void bios_write_string(uint8_t row, uint8_t column, uint8_t attribute, const char* text,
                       uint16_t n) {
    // The string is taken from ES:BP; ES is already our segment.
    uint16_t ax = 0x1300, bx = attribute, cx = n, dx = uint16_t(row << 8 | column);
    uint16_t si = near(text);
    asm volatile("pushl %%ebp\n\t"
                 "movw %%si, %%bp\n\t"
                 "int %[vector]\n\t"
                 "popl %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si)
                 : [vector] "i"(int_video)
                 : "edi", "memory", "cc");
}

void set_palette_registers(const uint8_t regs[17]) {
    Regs r{0x1002, 0, 0, near(regs)};
    int10(r);
}

void get_palette_registers(uint8_t regs[17]) {
    Regs r{0x1009, 0, 0, near(regs)};
    int10(r);
}

void text_set_color(uint8_t foreground, uint8_t background) {
    text_attribute = uint8_t((background & 0x0F) << 4 | (foreground & 0x0F));
}

void text_clear() {
    Cursor c = read_cursor();
    scroll_up(0, c);
    move_cursor(0, 0);
}

void text_locate(uint8_t row, uint8_t column) {
    move_cursor(row - 1, column - 1);
}

void text_write(const char* text, uint16_t n) {
    if (n == 0) return;
    Cursor c = read_cursor();
    uint16_t i = 0;
    while (i < n) {
        // One BIOS call for a run of the same character within the row.
        uint16_t run = 1;
        while (i + run < n && text[i + run] == text[i] && c.column + run < c.columns)
            ++run;
        Regs r{uint16_t(0x0900 | uint8_t(text[i])), text_attribute, run, 0};
        int10(r);
        i += run;
        c.column += run;
        if (c.column >= c.columns) next_row(c);
        move_cursor(c.row, c.column);
    }
}

void text_newline() {
    Cursor c = read_cursor();
    next_row(c);
    move_cursor(c.row, c.column);
}

void text_show_cursor(bool visible) {
    Regs r{0x0300, 0, 0, 0};
    int10(r);
    bool hidden = (r.cx & 0x2000) != 0;
    if (!visible && !hidden) shown_cursor_shape = r.cx;
    Regs set{0x0100, 0, uint16_t(visible ? shown_cursor_shape : 0x2000), 0};
    int10(set);
}

} // namespace platform
