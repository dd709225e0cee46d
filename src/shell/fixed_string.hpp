// Byte strings of bounded length for a program without a heap.
// Appending past the capacity is refused and remembered in overflowed, so
// callers can report it instead of losing text silently.
#pragma once
#include "text/numbers.hpp"
#include <stdint.h>

namespace kvx {

template <unsigned Capacity> struct FixedString {
    uint16_t len = 0;
    bool overflowed = false;
    char data[Capacity + 1] = {};

    static constexpr unsigned capacity = Capacity;

    const char* c_str() const { return data; }
    bool empty() const { return len == 0; }
    char operator[](unsigned i) const { return data[i]; }
    void clear() {
        len = 0;
        overflowed = false;
        data[0] = 0;
    }
    bool push(char c) {
        if (len >= Capacity) {
            overflowed = true;
            return false;
        }
        data[len++] = c;
        data[len] = 0;
        return true;
    }
    bool append(const char* s, unsigned n) {
        bool ok = true;
        for (unsigned i = 0; i < n; ++i)
            ok = push(s[i]) && ok;
        return ok;
    }
    bool append(const char* s) {
        bool ok = true;
        while (*s)
            ok = push(*s++) && ok;
        return ok;
    }
    template <unsigned N> bool append(const FixedString<N>& s) { return append(s.data, s.len); }
    void assign(const char* s) {
        clear();
        append(s);
    }
    void assign(const char* s, unsigned n) {
        clear();
        append(s, n);
    }
    template <unsigned N> void assign(const FixedString<N>& s) {
        clear();
        append(s.data, s.len);
    }
    void truncate(unsigned n) {
        if (n < len) {
            len = static_cast<uint16_t>(n);
            data[len] = 0;
        }
    }
    bool equals(const char* s) const {
        unsigned i = 0;
        // s ends at its first zero, data may hold zero bytes: stop at s's end.
        for (; i < len; ++i)
            if (s[i] == 0 || s[i] != data[i]) return false;
        return s[i] == 0;
    }
};

// Appends v in decimal.
template <unsigned N> void append_number(FixedString<N>& s, uint32_t v) {
    char digits[10];
    for (const char* p = decimal_digits(v, digits + 10); p != digits + 10; ++p)
        s.push(*p);
}

} // namespace kvx
