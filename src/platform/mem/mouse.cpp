// The in-memory PC has no mouse driver: its INT 33h vector is 0000:0000,
// so the reset issues no interrupt and answers 0.
#include "platform/mouse.hpp"

#include "machine.hpp"

namespace platform {

uint16_t mouse_reset() {
    return 0;
}

// The program calls these only after a reset found a driver.
void mouse_show() {}
void mouse_hide() {}
void mouse_range_whole_screen() {}

void mouse_status(uint16_t& buttons, int16_t&, int16_t&) {
    mem::poll_tick();
    buttons = 0;
}

} // namespace platform
