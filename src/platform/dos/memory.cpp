// Far memory through FS (loaded per access; nothing else uses it) and block
// copies with DS or ES switched for the length of one string instruction.
// g++ has no __seg_fs, hence the inline assembly.
#include "platform/memory.hpp"

namespace platform {

uint8_t peek(uint16_t seg, uint16_t off) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\t"
                 "movb %%fs:(%w2), %0"
                 : "=q"(v)
                 : "r"(seg), "b"(off));
    return v;
}

uint16_t peekw(uint16_t seg, uint16_t off) {
    uint16_t v;
    asm volatile("movw %w1, %%fs\n\t"
                 "movw %%fs:(%w2), %0"
                 : "=r"(v)
                 : "r"(seg), "b"(off));
    return v;
}

void poke(uint16_t seg, uint16_t off, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\t"
                 "movb %b2, %%fs:(%w1)"
                 :
                 : "r"(seg), "b"(off), "q"(value)
                 : "memory");
}

void far_read(uint16_t seg, uint16_t off, void* dst, uint16_t n) {
    // Words first, then the odd byte (the carry out of the shift).
    asm volatile("pushw %%ds\n\t"
                 "movw %w3, %%ds\n\t"
                 "shrw $1, %%cx\n\t"
                 "rep movsw\n\t"
                 "adcw %%cx, %%cx\n\t"
                 "rep movsb\n\t"
                 "popw %%ds"
                 : "+S"(off), "+D"(dst), "+c"(n)
                 : "r"(seg)
                 : "memory", "cc");
}

void far_write(uint16_t seg, uint16_t off, const void* src, uint16_t n) {
    asm volatile("pushw %%es\n\t"
                 "movw %w3, %%es\n\t"
                 "shrw $1, %%cx\n\t"
                 "rep movsw\n\t"
                 "adcw %%cx, %%cx\n\t"
                 "rep movsb\n\t"
                 "popw %%es"
                 : "+D"(off), "+S"(src), "+c"(n)
                 : "r"(seg)
                 : "memory", "cc");
}

void far_fill(uint16_t seg, uint16_t off, uint8_t value, uint16_t n) {
    asm volatile("pushw %%es\n\t"
                 "movw %w2, %%es\n\t"
                 "rep stosb\n\t"
                 "popw %%es"
                 : "+D"(off), "+c"(n)
                 : "r"(seg), "a"(value)
                 : "memory");
}

uint8_t peek_linear(uint16_t seg, uint32_t off) {
    return peek(uint16_t(seg + (off >> 4)), uint16_t(off & 15));
}

} // namespace platform
