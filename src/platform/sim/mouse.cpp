// The mouse driver of the simulated PC.
#include "platform/mouse.hpp"

#include "machine.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"

namespace platform {

uint16_t mouse_reset() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return 0; // vector 0000:0000: no interrupt issued
    ++m.mouse_calls;
    m.mouse_reset_done = true;
    m.mouse_counter = -1;
    sim::mouse_home(m);
    return mouse_present;
}

void mouse_range_whole_screen() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return;
    m.mouse_calls += 2;
    m.mouse_x_max = screen_width - 1;
    m.mouse_y_max = screen_height - 1;
    sim::mouse_move(m, m.mouse_x, m.mouse_y);
}

void mouse_show() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return;
    ++m.mouse_calls;
    if (m.mouse_counter < 0) ++m.mouse_counter;
}

void mouse_hide() {
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) return;
    ++m.mouse_calls;
    --m.mouse_counter;
}

void mouse_status(uint16_t& buttons, int16_t& x, int16_t& y) {
    sim::poll_tick();
    sim::Machine& m = sim::machine();
    if (!m.config.mouse) {
        buttons = 0;
        return;
    }
    ++m.mouse_calls;
    buttons = m.mouse_buttons;
    x = int16_t(m.mouse_x);
    y = int16_t(m.mouse_y);
}

} // namespace platform
