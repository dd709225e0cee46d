// Keyboard BIOS (INT 16h).
#include "platform/keyboard.hpp"

#include "platform/dos_numbers.hpp"
#include "platform/memory.hpp"

namespace platform {

namespace {

// AH of the status and read functions: 11h/10h when the BIOS reports an
// enhanced keyboard (bda_kbd_type bit 4), else 01h/00h. Decided at first use.
uint8_t status_function = 0;

uint8_t key_function_base() {
    if (status_function == 0)
        status_function = (peek(bda_segment, bda_kbd_type) & 0x10) ? 0x11 : 0x01;
    return status_function - 1;
}

} // namespace

bool key_available() {
    uint16_t ax = uint16_t((key_function_base() + 1) << 8);
    bool empty;
    // A BIOS may change any flag besides the one it answers in.
    asm volatile("int %[vector]"
                 : "=@ccz"(empty), "+a"(ax)
                 : [vector] "i"(int_keyboard)
                 : "memory", "cc");
    return !empty;
}

bool key_read(Key& key) {
    if (!key_available()) return false;
    uint16_t ax = uint16_t(key_function_base() << 8);
    asm volatile("int %[vector]" : "+a"(ax) : [vector] "i"(int_keyboard) : "memory", "cc");
    key.ascii = uint8_t(ax);
    key.scan = uint8_t(ax >> 8);
    return true;
}

bool key_stuff(uint8_t ascii, uint8_t scan) {
    uint16_t ax = 0x0500, cx = uint16_t(scan << 8 | ascii);
    asm volatile("int %[vector]"
                 : "+a"(ax), "+c"(cx)
                 : [vector] "i"(int_keyboard)
                 : "memory", "cc");
    return uint8_t(ax) == 0;
}

} // namespace platform
