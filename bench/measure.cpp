#include "measure.hpp"

#include "platform/clock.hpp"
#include "platform/vga.hpp"

namespace bench {

namespace {

constexpr uint32_t ticks_per_day = 0x1800B0; // the BIOS count goes back to 0 at midnight
constexpr uint16_t vram_segment = 0xA000;

uint32_t spins_per_tick = 1;

uint32_t elapsed(uint32_t from, uint32_t to) {
    return to >= from ? to - from : to + ticks_per_day - from;
}

// Polls until the tick count moves on from tick; the number of polls
// measures the part of the tick that was left.
__attribute__((noinline)) uint32_t spin_past(uint32_t tick) {
    uint32_t spins = 0;
    do
        ++spins;
    while (platform::bios_ticks() == tick);
    return spins;
}

uint32_t tick_edge() {
    uint32_t t = platform::bios_ticks();
    spin_past(t);
    return platform::bios_ticks();
}

// Whole ticks since start plus the part of the current tick already gone,
// counted by spinning to its end.
uint32_t milliticks_since(uint32_t start) {
    uint32_t now = platform::bios_ticks();
    uint32_t spins = spin_past(now);
    uint32_t left = mul_div(spins, 1000, spins_per_tick);
    if (left > 1000) left = 1000;
    return (elapsed(start, now) + 1) * 1000 - left;
}

// rep stosw from A000:0000 in pieces of one plane's size. Map Mask 0Fh,
// write mode 0 and Bit Mask FFh (the state the VGA device leaves): every
// word lands in all four planes, as a fill does.
void raw_write(uint32_t bytes) {
    asm volatile("outw %w0, %w1" : : "a"(uint16_t(0x0F02)), "Nd"(uint16_t(0x3C4)));
    while (bytes > 0) {
        uint16_t n = bytes > platform::plane_bytes ? platform::plane_bytes : uint16_t(bytes);
        bytes -= n;
        asm volatile("pushw %%es\n\t"
                     "movw %w2, %%es\n\t"
                     "xorw %%di, %%di\n\t"
                     "shrw $1, %%cx\n\t"
                     "rep stosw\n\t"
                     "adcw %%cx, %%cx\n\t"
                     "rep stosb\n\t"
                     "popw %%es"
                     : "+c"(n)
                     : "a"(0), "d"(vram_segment)
                     : "edi", "memory", "cc");
    }
}

} // namespace

uint32_t mul_div(uint32_t a, uint32_t b, uint32_t c) {
    uint64_t n = uint64_t(a) * b + c / 2;
    uint64_t q = 0, r = 0;
    for (int i = 63; i >= 0; --i) {
        r = r << 1 | ((n >> i) & 1);
        if (r >= c) {
            r -= c;
            q |= uint64_t(1) << i;
        }
    }
    return uint32_t(q);
}

void calibrate() {
    constexpr uint32_t ticks = 8;
    uint32_t t = tick_edge(), spins = 0;
    for (uint32_t i = 0; i < ticks; ++i) {
        spins += spin_past(t);
        t = platform::bios_ticks();
    }
    spins_per_tick = spins / ticks;
    if (spins_per_tick == 0) spins_per_tick = 1;
}

Timing time_case(void (*run)(uint32_t rep), uint32_t min_ticks) {
    uint32_t start = tick_edge(), reps = 0;
    do
        run(reps++);
    while (elapsed(start, platform::bios_ticks()) < min_ticks);
    return Timing{reps, milliticks_since(start)};
}

Timing time_raw_write(uint32_t bytes, uint32_t reps, uint32_t min_ticks) {
    uint32_t start = tick_edge(), blocks = 0;
    do {
        for (uint32_t i = 0; i < reps; ++i)
            raw_write(bytes);
        ++blocks;
    } while (elapsed(start, platform::bios_ticks()) < min_ticks);
    return Timing{reps * blocks, milliticks_since(start)};
}

} // namespace bench
