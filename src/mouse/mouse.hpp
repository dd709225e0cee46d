// The mouse driver: detection, pointer show/hide kept balanced, status.
#pragma once
#include <stdint.h>

namespace kvx {

void initalize_mouse();
// After the 640 x 480 mode is set: a driver that does not follow mode
// changes keeps the range of the mode it was reset in (640 x 200 in text
// mode), so the range is set for the whole screen.
void fit_mouse_to_screen();
void show_mouse();
void hide_mouse();
void mouse(int16_t& buttons, int16_t& x, int16_t& y);

} // namespace kvx
