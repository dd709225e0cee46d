// The Graphics Controller and Sequencer of the VGA, and display memory at
// A000h through GS, for the DOS files that draw into it.
//
// Outside a drawing call the registers stay as the BIOS set them for the
// mode (write mode 0, read mode 0, Set/Reset disabled, function replace,
// Bit Mask FFh, Map Mask 0Fh, Read Map 0, Color Don't Care 0Fh): the BIOS
// write string and the mouse driver draw with them as they are. The
// Set/Reset value itself is left as it falls: nothing reads it with
// Set/Reset disabled outside write mode 3, and write mode 3 is ours.
#pragma once
#include <stdint.h>

namespace platform {
namespace vga_regs {

enum : uint8_t {
    gc_set_reset = 0,
    gc_enable_set_reset = 1,
    gc_color_compare = 2,
    gc_rotate = 3,
    gc_read_map = 4,
    gc_mode = 5,
    gc_color_dont_care = 7,
    gc_bit_mask = 8,
};

// Graphics Controller mode values: read mode 1 compares colours, write
// mode 3 takes the byte written as a further bit mask over Set/Reset.
// With Color Don't Care 0, a read in read mode 1 gives FFh whatever is
// there: an AND then loads the latches and writes its own operand.
constexpr uint8_t mode_compare = 0x08;
constexpr uint8_t mode_masked_set_reset = 0x03;

// Index and value in one word write: the index goes to 3CEh, the value to
// 3CFh.
inline void gc(uint8_t index, uint8_t value) {
    asm volatile("outw %w0, %w1" : : "a"(uint16_t(value << 8 | index)), "Nd"(uint16_t(0x3CE)));
}

inline void map_mask(uint8_t planes) {
    asm volatile("outw %w0, %w1" : : "a"(uint16_t(planes << 8 | 2)), "Nd"(uint16_t(0x3C4)));
}

inline void select_vram() {
    asm volatile("movw %w0, %%gs" : : "r"(uint16_t(0xA000)));
}

} // namespace vga_regs
} // namespace platform
