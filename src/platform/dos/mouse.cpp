// The mouse driver (INT 33h).
#include "platform/mouse.hpp"

#include "platform/dos_numbers.hpp"
#include "platform/memory.hpp"
#include "platform/vga.hpp"
#include "pointer.hpp"

namespace platform {

namespace {

bool mouse_driver = false; // the last reset answered mouse_present

uint16_t int33(uint16_t ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    asm volatile("int %[vector]"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 : [vector] "i"(int_mouse)
                 : "esi", "edi", "memory", "cc");
    return ax;
}

} // namespace

uint16_t mouse_reset() {
    if (peekw(0, int_mouse * 4) == 0 && peekw(0, int_mouse * 4 + 2) == 0) return 0;
    uint16_t bx = 0, cx = 0, dx = 0;
    uint16_t ax = int33(0x0000, bx, cx, dx);
    mouse_driver = ax == mouse_present;
    return ax;
}

void pointer_off() {
    if (mouse_driver) mouse_hide();
}

void pointer_on() {
    if (mouse_driver) mouse_show();
}

void mouse_show() {
    uint16_t bx = 0, cx = 0, dx = 0;
    int33(0x0001, bx, cx, dx);
}

void mouse_hide() {
    uint16_t bx = 0, cx = 0, dx = 0;
    int33(0x0002, bx, cx, dx);
}

void mouse_range_whole_screen() {
    // Functions 7 (columns) and 8 (rows), each with the range in CX..DX.
    uint16_t bx = 0, cx = 0, dx = screen_width - 1;
    int33(0x0007, bx, cx, dx);
    bx = 0;
    cx = 0;
    dx = screen_height - 1;
    int33(0x0008, bx, cx, dx);
}

void mouse_status(uint16_t& buttons, int16_t& x, int16_t& y) {
    uint16_t bx = 0, cx = 0, dx = 0;
    int33(0x0003, bx, cx, dx);
    buttons = bx;
    x = int16_t(cx);
    y = int16_t(dx);
}

} // namespace platform
