// Where the ROM 8 x 16 font lies, glyph by glyph.
#include "gfxtext.hpp"
#include "platform/text_cells.hpp"
#include "platform/video.hpp"
#include "shell/program_state.hpp"

namespace kvx {

void getfont() {
    uint16_t seg = 0, off = 0;
    platform::get_font_address(seg, off);
    g.charsegment = seg;
    g.charoffset = off;
    // 32-bit: with the offset at 8000h or above the glyphs reach past 64 KiB.
    for (uint32_t c = 0; c < 256; ++c)
        g.fontaddr[c] = platform::text_cells::glyph_rows * c + off;
}

} // namespace kvx
