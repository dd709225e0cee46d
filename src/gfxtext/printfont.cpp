// Text at any pixel from the ROM font: glyph pixels only, clipped.
#include "gfxtext.hpp"
#include "platform/text_cells.hpp"
#include "platform/vga.hpp"
#include "shell/program_state.hpp"

namespace kvx {

void printfont(int16_t x, int16_t y, const char* text, uint16_t n, uint8_t color) {
    using platform::text_cells::glyph_rows;
    if (y <= -glyph_rows || y >= platform::screen_height) return;
    const int r0 = y < 0 ? -y : 0;
    const int r1 =
        y > platform::screen_height - glyph_rows ? platform::screen_height - 1 - y : glyph_rows - 1;
    platform::vga_glyph_rows(x, y, r0, r1, text, n, g.charsegment, g.fontaddr, color);
}

} // namespace kvx
