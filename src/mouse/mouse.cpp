// The mouse driver through INT 33h: without a driver nothing is requested
// and the buttons read as released.
#include "mouse.hpp"

#include "platform/mouse.hpp"
#include "shell/program_state.hpp"

namespace kvx {

void initalize_mouse() {
    g.mouseinstalled = platform::mouse_reset() == platform::mouse_present ? 1 : 0;
}

void fit_mouse_to_screen() {
    if (g.mouseinstalled != 0) platform::mouse_range_whole_screen();
}

// The driver counts shows and hides; mouseon keeps the count at one level
// however often these are called.
void show_mouse() {
    if (g.mouseinstalled != 0 && g.mouseon == 0) {
        platform::mouse_show();
        g.mouseon = 1;
    }
}

void hide_mouse() {
    if (g.mouseinstalled != 0 && g.mouseon != 0) {
        platform::mouse_hide();
        g.mouseon = 0;
    }
}

void mouse(int16_t& buttons, int16_t& x, int16_t& y) {
    if (g.mouseinstalled == 0) {
        buttons = 0;
        return;
    }
    uint16_t b = 0;
    platform::mouse_status(b, x, y);
    buttons = int16_t(b);
}

} // namespace kvx
