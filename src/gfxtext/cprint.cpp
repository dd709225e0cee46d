// Text in character cells: blocks in the background colour, then the text
// exclusive-ored in, as two write-string calls of the video BIOS leave them.
#include "gfxtext.hpp"
#include "platform/text_cells.hpp"
#include "platform/video.hpp"

namespace kvx {

void cprint(int16_t row, int16_t col, uint8_t fc, uint8_t bc, const char* text, uint16_t n) {
    using platform::text_cells::columns;
    // Texts longer than a row go in pieces of one row's width, each
    // starting where the BIOS would have wrapped to.
    uint16_t done = 0;
    do {
        uint16_t part = n - done > columns ? columns : uint16_t(n - done);
        // Both 16-bit unsigned: a 16-bit DIV on DOS.
        int16_t r = int16_t(row + done / uint16_t(columns));
        platform::write_cells(uint8_t(r - 1), uint8_t(col - 1), fc, bc, text + done, part);
        done = uint16_t(done + part);
    } while (done < n);
}

} // namespace kvx
