#include "title/title.hpp"

#include "gfxtext/gfxtext.hpp"
#include "menuscreen/boxes.hpp"
#include "menuscreen/key_input.hpp"
#include "menuscreen/navigation.hpp"
#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "shell/program_state.hpp"

namespace kvx {

namespace {

constexpr uint8_t sweep_color = 9;

// The delay after each line of the sweep. The counter is 32-bit so that the
// largest speed, 32767, still reaches its end; volatile keeps the empty
// loop from being optimised away. One count is one pass of this loop: a
// load, an increment, a store and a compare of the counter in memory.
void sweep_delay(int16_t speed) {
    for (volatile int32_t count = 0; count <= speed; count = count + 1) {
    }
    platform::counted_delay(speed);
}

void print_line(int16_t row, int16_t column, const char* text) {
    uint16_t n = 0;
    while (text[n])
        ++n;
    cprint(row, column, 0, 7, text, n);
}

} // namespace

void cool_screen() {
    platform::clear_screen();

    int16_t top = 0, bottom = platform::screen_height - 1, vertical_space = 0, counter = 0;
    do {
        platform::draw_line(0, top, platform::screen_width - 1, top, sweep_color);
        platform::draw_line(0, bottom, platform::screen_width - 1, bottom, sweep_color);
        top = static_cast<int16_t>(top + vertical_space);
        bottom = static_cast<int16_t>(bottom - vertical_space);
        if (++counter == 3) {
            counter = 0;
            ++vertical_space;
        }
        ++vertical_space;
    } while (top < 240);

    for (int16_t x = 0; x <= 636; x = static_cast<int16_t>(x + 4)) {
        platform::draw_line(x, 0, platform::screen_width - 1 - x, platform::screen_height - 1,
                            sweep_color);
        sweep_delay(g.screen_speed);
    }
}

void titlebox() {
    greybox(23, 9, 37, 11);
    print_line(10, 36, "Korvanix");
    print_line(12, 40, "By");
    print_line(14, 33, "Korvanix makers");
    print_line(16, 34, "Copyright 2026");
}

void show_title_box() {
    // 8 pixels wider on the left than the box; 42 bytes x 193 rows x 4
    // planes fit DISPLAY, so the size needs no look.
    (void)platform::save_rect(152, 112, 480, 304, g.display_segment);
    titlebox();

    int16_t button = 0, scratch = 0;
    KeyString key;
    do {
        click(button, scratch, scratch);
        if (read_key(key)) break;
    } while (button <= 0);

    platform::restore_rect(g.display_segment);
}

void title_step() {
    if (g.skip_title) return;
    cool_screen();
    titlebox();
    platform::wait_ticks(platform::ticks_5_seconds, true);
}

} // namespace kvx
