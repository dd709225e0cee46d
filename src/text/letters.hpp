// Letters as DOS compares file names and options: a-z against A-Z, every
// other byte as it is.
#pragma once

namespace kvx {

constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The two strings are the same but for the case of ASCII letters.
inline bool equal_ignoring_case(const char* a, const char* b) {
    for (; *a || *b; ++a, ++b)
        if (ascii_upper(*a) != ascii_upper(*b)) return false;
    return true;
}

} // namespace kvx
