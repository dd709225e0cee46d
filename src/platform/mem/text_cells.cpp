// Graphics text cells on the in-memory PC: as the BIOS draws them, through
// the planar model's write string, as on the sim.
#include "machine.hpp"
#include "platform/video.hpp"

namespace platform {

void write_cells(uint8_t row, uint8_t column, uint8_t fc, uint8_t bc, const char* text,
                 uint16_t n) {
    mem::Machine& m = mem::machine();
    if (m.mode != mode_graphics) return;
    planar::write_cells(m.planes, m.memory, mem::font_segment, mem::font_offset, row, column, fc,
                        bc, text, n);
}

} // namespace platform
