// Fuzz input handed to the menu reader in blocks of a chosen size, so that
// block boundaries fall everywhere, as they do when a file is read in
// 512-byte blocks.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "menufile/byte_source.hpp"

struct Chunks {
    const uint8_t* data;
    size_t size;
    size_t done;
    size_t block;
};

inline void refill_chunk(kvx::ByteSource& in) {
    Chunks& c = *static_cast<Chunks*>(in.context);
    size_t n = c.size - c.done < c.block ? c.size - c.done : c.block;
    in.next = c.data + c.done;
    in.end = in.next + n;
    c.done += n;
}

// Stops the run: libFuzzer reports the input.
inline void check(bool ok) {
    if (!ok) __builtin_trap();
}
