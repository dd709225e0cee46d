// INT 21h: a set carry flag means failure, with the DOS error code in AX.
#include "int21.hpp"

namespace platform::dos {

__attribute__((noinline)) uint16_t int21(Regs& r) {
    bool failed;
    const uint16_t ds = r.ds;
    // The segment travels in memory: every general register may carry an
    // argument. DOS may write memory (buffers, the DTA) and leaves the
    // other flags undefined.
    asm volatile("pushw %%ds\n\t"
                 "cmpw $0, %[seg]\n\t"
                 "je 1f\n\t"
                 "movw %[seg], %%ds\n"
                 "1:\n\t"
                 "int %[vector]\n\t"
                 "popw %%ds"
                 : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si),
                   "+D"(r.di)
                 : [seg] "m"(ds), [vector] "i"(int_dos)
                 : "memory");
    return failed ? r.ax : 0;
}

} // namespace platform::dos
