// A stream of bytes for the menu reader, fed from memory or refilled block
// by block from a file. Byte 26 (Ctrl-Z) ends the data for good, as if the
// file ended there.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "text/bytes.hpp"

namespace kvx {

constexpr int end_of_data = -1;

struct ByteSource {
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    // Called when next == end: points next/end at fresh bytes, or leaves
    // them equal when nothing is left. Null for a source held in memory.
    void (*refill)(ByteSource& source) = nullptr;
    void* context = nullptr;
    bool ended = false;
    // Line of the next byte, from 1, as editors count: CR LF, a lone CR or
    // a lone LF each end one line. Reports name the place with it.
    uint32_t line = 1;
    bool after_cr = false;
    // A line taken so far ended with LF alone: a file saved with Unix line
    // ends, the usual cause of a menu that ends too early.
    bool lone_lf = false;
};

inline ByteSource memory_source(const uint8_t* data, size_t n) {
    ByteSource source;
    source.next = data;
    source.end = data + n;
    return source;
}

// The next byte without taking it, or end_of_data.
inline int peek_byte(ByteSource& in) {
    if (in.ended) return end_of_data;
    if (in.next == in.end) {
        if (in.refill) in.refill(in);
        if (in.next == in.end) {
            in.ended = true;
            return end_of_data;
        }
    }
    if (*in.next == ctrl_z) {
        in.ended = true;
        return end_of_data;
    }
    return *in.next;
}

// Takes the byte that peek_byte returned (nothing at the end).
inline void skip_byte(ByteSource& in) {
    if (in.ended || in.next == in.end) return;
    const uint8_t c = *in.next++;
    const bool cr = c == '\r';
    const bool lone_lf = c == '\n' && !in.after_cr;
    if (cr || lone_lf) ++in.line;
    in.lone_lf = in.lone_lf || lone_lf;
    in.after_cr = cr;
}

inline int get_byte(ByteSource& in) {
    int c = peek_byte(in);
    skip_byte(in);
    return c;
}

inline bool at_end(ByteSource& in) {
    return peek_byte(in) == end_of_data;
}

} // namespace kvx
