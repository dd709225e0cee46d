// Real-mode memory of the in-memory PC: the modelled first MiB.
#include "platform/memory.hpp"

#include "machine.hpp"

namespace platform {

namespace {

uint8_t& at(uint16_t seg, uint16_t off) {
    return mem::machine().memory[planar::linear_address(seg, off)];
}

} // namespace

uint8_t peek(uint16_t seg, uint16_t off) {
    return at(seg, off);
}

uint16_t peekw(uint16_t seg, uint16_t off) {
    return uint16_t(at(seg, off) | at(seg, uint16_t(off + 1)) << 8);
}

void poke(uint16_t seg, uint16_t off, uint8_t value) {
    at(seg, off) = value;
}

void far_read(uint16_t seg, uint16_t off, void* dst, uint16_t n) {
    uint8_t* out = static_cast<uint8_t*>(dst);
    for (uint16_t i = 0; i < n; ++i)
        out[i] = at(seg, uint16_t(off + i));
}

void far_write(uint16_t seg, uint16_t off, const void* src, uint16_t n) {
    const uint8_t* in = static_cast<const uint8_t*>(src);
    for (uint16_t i = 0; i < n; ++i)
        at(seg, uint16_t(off + i)) = in[i];
}

void far_fill(uint16_t seg, uint16_t off, uint8_t value, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i)
        at(seg, uint16_t(off + i)) = value;
}

uint8_t peek_linear(uint16_t seg, uint32_t off) {
    return mem::machine().memory[((uint32_t(seg) << 4) + off) & (planar::memory_bytes - 1)];
}

} // namespace platform
