// The VGA of the simulated PC: its display memory is the planar model's
// (the device of vga.hpp is planar_device.cpp), and a retrace that comes
// with the virtual clock.
#include "platform/vga.hpp"
#include "machine.hpp"
#include "platform/planar.hpp"

namespace platform {

planar::Planes& planar::backend_planes() {
    return sim::machine().planes;
}

uint8_t* planar::backend_memory() {
    return sim::machine().memory.data();
}

// Vertical retrace is modelled as the first millisecond of each 60 Hz
// frame: with polls 1 ms apart, every frame shows it exactly once.
bool vga_in_retrace() {
    sim::poll_tick();
    if (!sim::machine().config.vga_retrace) return false;
    int64_t us = sim::machine().now_us;
    return (us * 60) % 1000000 < 60000;
}

} // namespace platform
