// Keyboard BIOS (INT 16h), the BIOS tick count and the mouse driver (INT 33h).
#include "platform/input.hpp"

#include "platform/memory.hpp"
#include "pointer.hpp"

namespace platform {

namespace {

// AH of the status and read functions: 11h/10h when the BIOS reports an
// enhanced keyboard (0040:0096 bit 4), else 01h/00h. Decided at first use.
uint8_t status_function = 0;

uint8_t key_function_base() {
    if (status_function == 0) status_function = (peek(0x40, 0x96) & 0x10) ? 0x11 : 0x01;
    return status_function - 1;
}

bool mouse_driver = false; // the last reset answered FFFFh

uint16_t int33(uint16_t ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    asm volatile("int $0x33"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
                 :
                 : "esi", "edi", "memory", "cc");
    return ax;
}

} // namespace

bool key_available() {
    uint16_t ax = uint16_t((key_function_base() + 1) << 8);
    bool empty;
    asm volatile("int $0x16" : "=@ccz"(empty), "+a"(ax) : : "memory");
    return !empty;
}

bool key_read(Key& key) {
    if (!key_available()) return false;
    uint16_t ax = uint16_t(key_function_base() << 8);
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    key.ascii = uint8_t(ax);
    key.scan = uint8_t(ax >> 8);
    return true;
}

bool key_stuff(uint8_t ascii, uint8_t scan) {
    uint16_t ax = 0x0500, cx = uint16_t(scan << 8 | ascii);
    asm volatile("int $0x16" : "+a"(ax), "+c"(cx) : : "memory", "cc");
    return uint8_t(ax) == 0;
}

uint32_t bios_ticks() {
    // One 32-bit load, so the timer interrupt cannot split the two words.
    uint32_t ticks;
    asm volatile("movw %w1, %%fs\n\t"
                 "movl %%fs:0x6c, %0"
                 : "=r"(ticks)
                 : "r"(uint16_t(0x40)));
    return ticks;
}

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
