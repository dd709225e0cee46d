// Real-mode memory reached through segment:offset addresses.
// DOS: the machine itself. Sim: a modelled first MiB (PSP, environment,
// BIOS data area, the ROM font, blocks handed out by allocate_paragraphs).
// VGA memory at A000h is not reached through here: see vga.hpp.
#pragma once
#include <stdint.h>

namespace platform {

// The BIOS data area and the offsets in it that the backends use.
constexpr uint16_t bda_segment = 0x0040;
enum : uint16_t {
    bda_kbd_head = 0x1A,
    bda_kbd_tail = 0x1C,
    bda_kbd_ring = 0x1E, // 16 entries of two bytes
    bda_kbd_ring_end = 0x3E,
    bda_video_mode = 0x49,
    bda_columns = 0x4A,
    bda_cursor = 0x50,       // column, row of page 0
    bda_cursor_shape = 0x60, // end line, start line (bit 5 of it: hidden)
    bda_ticks = 0x6C,
    bda_midnight = 0x70,
    bda_kbd_start = 0x80,
    bda_kbd_end = 0x82,
    bda_rows = 0x84, // rows - 1; 0 before the EGA
    bda_char_height = 0x85,
    bda_kbd_type = 0x96, // bit 4: an enhanced keyboard
};

uint8_t peek(uint16_t seg, uint16_t off);
uint16_t peekw(uint16_t seg, uint16_t off);
void poke(uint16_t seg, uint16_t off, uint8_t value);

// Block copies between far memory and near (program) memory.
void far_read(uint16_t seg, uint16_t off, void* dst, uint16_t n);
void far_write(uint16_t seg, uint16_t off, const void* src, uint16_t n);

// Sets n bytes of far memory from seg:off to value.
void far_fill(uint16_t seg, uint16_t off, uint8_t value, uint16_t n);

// Reads the byte at linear address 16 * seg + off, where off may exceed
// 64 KiB (font glyph addresses are 32-bit offsets from a segment).
uint8_t peek_linear(uint16_t seg, uint32_t off);

} // namespace platform
