// The mouse driver (INT 33h).
#include "platform/mouse.hpp"

#include "platform/memory.hpp"
#include "pointer.hpp"

namespace platform {

namespace {

bool mouse_driver = false; // the last reset answered FFFFh

uint16_t int33(uint16_t ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    asm volatile("int $0x33"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 :
                 : "esi", "edi", "memory", "cc");
    return ax;
}

} // namespace

uint16_t mouse_reset() {
    if (peekw(0, 0xCC) == 0 && peekw(0, 0xCE) == 0) return 0;
    uint16_t bx = 0, cx = 0, dx = 0;
    uint16_t ax = int33(0x0000, bx, cx, dx);
    mouse_driver = ax == 0xFFFF;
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
    asm volatile("int $0x33\n\t"
                 "movw $8, %%ax\n\t"
                 "xorw %%cx, %%cx\n\t"
                 "movw $479, %%dx\n\t"
                 "int $0x33"
                 :
                 : "a"(7), "c"(0), "d"(639)
                 : "ebx", "esi", "edi", "memory", "cc");
}

void mouse_status(uint16_t& buttons, int16_t& x, int16_t& y) {
    uint16_t bx = 0, cx = 0, dx = 0;
    int33(0x0003, bx, cx, dx);
    buttons = bx;
    x = int16_t(cx);
    y = int16_t(dx);
}

} // namespace platform
