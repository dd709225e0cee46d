// A text read a byte at a time, so that one routine serves strings in the
// program's own memory and the command fields in the pool of DOS memory.
#pragma once

namespace kvx {

struct TextRef {
    const void* base;
    char (*at)(const void* base, unsigned i);
    unsigned start = 0; // where this text begins in base
    char operator[](unsigned i) const { return at(base, start + i); }
    // The same text from position i on.
    TextRef from(unsigned i) const { return TextRef{base, at, start + i}; }
};

inline char near_char(const void* base, unsigned i) {
    return static_cast<const char*>(base)[i];
}

// A TextRef over a string in the program's own memory.
inline TextRef near_text(const char* s) {
    return TextRef{s, near_char};
}

} // namespace kvx
