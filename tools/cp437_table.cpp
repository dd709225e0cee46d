// Writes code page 437 as JavaScript from the table the programs use
// (src/text), for the web page and the end-to-end tests, so neither keeps
// a copy of its own.
// Usage: cp437-table OUT.js
#include <cstdio>

#include "text/cp437.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp437-table OUT.js\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 2;
    }
    std::fputs(
        "'use strict';\n// Written by the build from the programs' code page 437 table: the\n"
        "// characters the bytes 00h..FFh show as on screen, in byte order.\n"
        "var KVX_CP437_GLYPHS =\n  '",
        out);
    for (int b = 0; b <= 0xFF; ++b) {
        std::fprintf(out, "\\u%04x", kvx::cp437_glyph(static_cast<uint8_t>(b)));
        if (b % 16 == 15 && b != 0xFF) std::fputs("' +\n  '", out);
    }
    std::fputs("';\nif (typeof module !== 'undefined') module.exports = KVX_CP437_GLYPHS;\n", out);
    const bool ok = std::fflush(out) == 0 && !std::ferror(out);
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "cp437-table: cannot write %s\n", argv[1]);
        std::remove(argv[1]);
        return 2;
    }
    return 0;
}
