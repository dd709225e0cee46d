// Real-mode memory reached through segment:offset addresses.
// DOS: the machine itself. Sim: a modelled first MiB (PSP, environment,
// BIOS data area, the ROM font, blocks handed out by allocate_paragraphs).
// VGA memory at A000h is not reached through here: see vga.hpp.
#pragma once
#include <stdint.h>

namespace platform {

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
