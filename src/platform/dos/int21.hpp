// The DOS function call (INT 21h) shared by the DOS backend's files.
#pragma once
#include <stdint.h>

#include "platform/dos_numbers.hpp"

namespace platform::dos {

// ds 0 stands for the program's own segment (DS:DX and DS:SI buffers);
// ES is always the program's own (ES:DI buffers).
struct Regs {
    uint16_t ax, bx, cx, dx, si, ds;
    uint16_t di = 0;
};

// AX for INT 21h function fn (dos_numbers.hpp) with al in AL.
constexpr uint16_t ax_of(uint8_t fn, uint8_t al = 0) {
    return uint16_t(fn << 8 | al);
}

// Returns the error code (AX after a set carry), 0 on success.
[[nodiscard]] uint16_t int21(Regs& r);

// The offset of a near pointer in the program's segment.
inline uint16_t near(const void* p) {
    return uint16_t(uintptr_t(p));
}

} // namespace platform::dos
