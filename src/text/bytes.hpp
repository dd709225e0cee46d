// Bytes with a meaning of their own in DOS text and on the screen.
#pragma once
#include <stdint.h>

namespace kvx {

// Ends a DOS text file where it stands: editors of the time wrote one last.
constexpr uint8_t ctrl_z = 0x1A;
// The glyph with every pixel set: the graphics text cells are filled with
// it before their text is drawn in.
constexpr uint8_t full_block = 219;

} // namespace kvx
