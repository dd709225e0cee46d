// Real-mode memory of the simulated PC: one MiB, addressed segment:offset.
// Offsets wrap inside their segment as 16-bit registers do.
#include "platform/memory.hpp"

#include "machine.hpp"

namespace platform {

uint8_t peek(uint16_t seg, uint16_t off) {
    return *sim::linear(sim::machine(), seg, off);
}

uint16_t peekw(uint16_t seg, uint16_t off) {
    sim::Machine& m = sim::machine();
    return uint16_t(*sim::linear(m, seg, off) | (*sim::linear(m, seg, uint16_t(off + 1)) << 8));
}

void poke(uint16_t seg, uint16_t off, uint8_t value) {
    *sim::linear(sim::machine(), seg, off) = value;
}

void far_read(uint16_t seg, uint16_t off, void* dst, uint16_t n) {
    sim::Machine& m = sim::machine();
    uint8_t* out = static_cast<uint8_t*>(dst);
    for (uint16_t i = 0; i < n; ++i)
        out[i] = *sim::linear(m, seg, uint16_t(off + i));
}

void far_write(uint16_t seg, uint16_t off, const void* src, uint16_t n) {
    sim::Machine& m = sim::machine();
    const uint8_t* in = static_cast<const uint8_t*>(src);
    for (uint16_t i = 0; i < n; ++i)
        *sim::linear(m, seg, uint16_t(off + i)) = in[i];
}

void far_fill(uint16_t seg, uint16_t off, uint8_t value, uint16_t n) {
    sim::Machine& m = sim::machine();
    for (uint16_t i = 0; i < n; ++i)
        *sim::linear(m, seg, uint16_t(off + i)) = value;
}

uint8_t peek_linear(uint16_t seg, uint32_t off) {
    return sim::machine().memory[((uint32_t(seg) << 4) + off) & 0xFFFFF];
}

} // namespace platform
