// Numbers as text for messages, without a C library (the DOS programs
// have none).
#pragma once
#include <stdint.h>

namespace kvx {

// Writes the decimal digits of v backwards, the last just before end, and
// returns where the first is (a 32-bit value has at most 10).
template <typename Unsigned> char* decimal_digits(Unsigned v, char* end) {
    do {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    return end;
}

// The count lowest hexadecimal digits of v in capitals, most significant
// first, into out.
inline void hex_digits(uint32_t v, unsigned count, char* out) {
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned i = 0; i < count; ++i)
        out[i] = hex[(v >> (4 * (count - 1 - i))) & 15];
}

} // namespace kvx
