// Code page 437, the character set the program draws with, against
// Unicode: what a byte looks like on screen, and which byte a Unicode
// character would need.
#pragma once
#include <stdint.h>

namespace kvx {

// The character that byte b shows as (control bytes as their glyphs).
uint16_t cp437_glyph(uint8_t b);
// The byte that draws Unicode character u, or -1 when code page 437 has
// none. Control characters and DEL have none.
int cp437_from_unicode(uint32_t u);

// Decodes one UTF-8 sequence of two to four bytes at s (n bytes there):
// its length, or 0 when s does not start one (an overlong or surrogate
// form does not count).
unsigned utf8_sequence(const uint8_t* s, unsigned n, uint32_t& code);

// Encodes Unicode character u (below 110000h) as UTF-8 into out: the
// number of bytes, 1 to 4.
unsigned utf8_encode(uint32_t u, uint8_t out[4]);

} // namespace kvx
