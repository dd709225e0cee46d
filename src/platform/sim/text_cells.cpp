// Graphics text cells on the simulated PC: as the BIOS draws them, through
// its write-string service (DOSBox's pixels, checked against the emulators).
#include <string>

#include "machine.hpp"
#include "platform/planar.hpp"
#include "platform/video.hpp"
#include "text/bytes.hpp"

namespace platform {

void write_cells(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text,
                 uint16_t n) {
    sim::Machine& m = sim::machine();
    if (m.mode == mode_graphics) {
        planar::write_cells(m.planes, m.memory.data(), sim::font_segment, m.config.font_offset, row,
                            column, fc, bc, text, n);
        return;
    }
    const std::string blocks(n, char(kvx::full_block));
    bios_write_string(row, column, bc, blocks.data(), n);
    bios_write_string(row, column, uint8_t(0x80 + ((bc ^ fc) & 0x7F)), text, n);
}

} // namespace platform
