// INT 21h: a set carry flag means failure, with the DOS error code in AX.
#include "int21.hpp"

namespace platform::dos {

__attribute__((noinline)) uint16_t int21(Regs& r) {
    bool failed;
    uint16_t ds = r.ds;
    asm volatile("pushw %%ds\n\t"
                 "testw %6, %6\n\t"
                 "jz 1f\n\t"
                 "movw %6, %%ds\n"
                 "1:\n\t"
                 "int %[vector]\n\t"
                 "popw %%ds"
                 : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si)
                 : "D"(ds), [vector] "i"(int_dos)
                 : "memory");
    return failed ? r.ax : 0;
}

} // namespace platform::dos
