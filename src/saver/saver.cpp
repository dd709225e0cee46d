#include "saver/saver.hpp"

#include "menuscreen/key_input.hpp"
#include "menuscreen/menu_screen.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "saver/bouncing_lines.hpp"
#include "saver/screen_file.hpp"
#include "shell/program_state.hpp"

namespace kvx {

namespace {

// Polls until the retrace bit reads as wanted. False when a few ticks pass
// first: a card that never toggles it (a Hercules, a broken clone) must not
// hang the saver. The tick count is read once every 1,024 polls only, so
// that the polling itself keeps its pace.
bool wait_retrace_bit(bool wanted) {
    uint32_t start = 0;
    for (uint32_t polls = 1;; ++polls) {
        if (platform::vga_in_retrace() == wanted) return true;
        if ((polls & 0x3FF) == 0) {
            const uint32_t now = platform::bios_ticks();
            if (polls == 0x400)
                start = now;
            else if (now - start >= 3)
                return false;
        }
    }
}

// Three frames of the 60 Hz display: 20 animation frames a second. Where
// the bit does not toggle, each frame costs a few ticks instead.
void wait_three_retraces() {
    for (int i = 0; i < 3; ++i)
        if (!wait_retrace_bit(false) || !wait_retrace_bit(true)) return;
}

} // namespace

void screen_saver() {
    screen_file_open_reserve();
    screen_file_save();
    platform::clear_screen();

    Random random;
    seed_random(random, platform::time_of_day_ms());
    static BouncingLines lines; // kept off the small stack of the .COM
    start_lines(lines, random);

    KeyString key;
    for (;;) {
        wait_three_retraces();
        draw_lines(lines);
        move_lines(lines, random);
        mouse(g.buttons, g.mousehorz, g.mousevert);
        if (read_key(key) || g.buttons > 0) break;
    }

    // The key or click that ended the saver must not act on the menu.
    g.ky.clear();
    g.buttons = 0;

    platform::clear_screen();
    blackout();
    if (!screen_file_restore()) {
        // Drawn again from the menu; the main loop moves the highlight
        // back to where it was.
        const int16_t column = g.horz, row = g.vert;
        build_menu_screen();
        g.horz = column;
        g.vert = row;
    }
    restore_palette();
    g.start = platform::time_of_day();
}

} // namespace kvx
