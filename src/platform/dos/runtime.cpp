// The little of a C and C++ runtime that g++ -m16 code needs: the memory
// functions GCC may call on its own, and the hooks the C++ ABI references.
// No libgcc: its 32-bit code does not run in 16-bit mode.
#include <stddef.h>
#include <stdint.h>

#include "platform/process.hpp"
#include "runtime.hpp"

extern "C" {

// Near pointers: DS = ES = SS, and the counts stay below 64 KiB, so the
// 16-bit string instructions (SI, DI, CX) cover every call.
void* memcpy(void* dst, const void* src, size_t n) {
    void* d = dst;
    size_t bytes = n & 3;
    n >>= 2;
    asm volatile("rep movsl\n\t"
                 "movl %3, %%ecx\n\t"
                 "rep movsb"
                 : "+D"(d), "+S"(src), "+c"(n)
                 : "r"(bytes)
                 : "memory");
    return dst;
}

void* memset(void* dst, int value, size_t n) {
    void* d = dst;
    uint32_t v = (uint8_t)value * 0x01010101u;
    size_t bytes = n & 3;
    n >>= 2;
    asm volatile("rep stosl\n\t"
                 "movl %3, %%ecx\n\t"
                 "rep stosb"
                 : "+D"(d), "+c"(n)
                 : "a"(v), "r"(bytes)
                 : "memory");
    return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
    const uint8_t* s = (const uint8_t*)src;
    uint8_t* d = (uint8_t*)dst;
    if (d <= s || d >= s + n) return memcpy(dst, src, n);
    // Overlapping with the destination above: copy from the end down.
    d += n - 1;
    s += n - 1;
    asm volatile("std\n\t"
                 "rep movsb\n\t"
                 "cld"
                 : "+D"(d), "+S"(s), "+c"(n)
                 :
                 : "memory");
    return dst;
}

int memcmp(const void* a, const void* b, size_t n) {
    const uint8_t* p = (const uint8_t*)a;
    const uint8_t* q = (const uint8_t*)b;
    for (; n != 0; --n, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}

// In assembly, so that GCC cannot turn the loop back into a strlen call.
size_t strlen(const char* s) {
    uint32_t left = 0xFFFF;
    asm volatile("repne scasb" : "+D"(s), "+c"(left) : "a"(0) : "memory", "cc");
    return 0xFFFE - left;
}

// Static objects with destructors register them here; a DOS program ends
// through INT 21h 4Ch and never runs them.
int atexit(void (*)()) {
    return 0;
}

void __cxa_pure_virtual() {
    platform::fatal(platform::error_internal, "pure virtual call");
}

} // extern "C"

// Referenced by virtual destructors; there is no heap, so nothing is freed.
void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
