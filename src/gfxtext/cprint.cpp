// Text in character cells: blocks in the background colour, then the text
// exclusive-ored in, as two write-string calls of the video BIOS leave them.
#include "gfxtext.hpp"
#include "platform/video.hpp"

namespace kvx {

namespace {

constexpr uint16_t row_cells = 80;

} // namespace

void cprint(int16_t row, int16_t col, uint8_t fc, uint8_t bc, const char* text, uint16_t n) {
    // Texts longer than a row go in pieces of one row's width, each
    // starting where the BIOS would have wrapped to.
    uint16_t done = 0;
    do {
        uint16_t part = n - done > row_cells ? row_cells : uint16_t(n - done);
        int16_t r = int16_t(row + done / row_cells);
        platform::write_cells(uint8_t(r - 1), uint8_t(col - 1), fc, bc, text + done, part);
        done = uint16_t(done + part);
    } while (done < n);
}

} // namespace kvx
