// The VGA of the in-memory PC: its display memory is the planar model's
// (the device of vga.hpp is planar_device.cpp). Vertical retrace shows at
// every second poll, so a wait for either edge ends at once.
#include "platform/vga.hpp"
#include "machine.hpp"
#include "platform/planar.hpp"

namespace platform {

planar::Planes& planar::backend_planes() {
    return mem::machine().planes;
}

uint8_t* planar::backend_memory() {
    return mem::machine().memory;
}

bool vga_in_retrace() {
    mem::poll_tick();
    return mem::machine().ticks & 1;
}

} // namespace platform
