// A small DOS program for the demo drive: something to launch from the
// menu that shows it ran and waits for a key before going back.
#include "platform/keyboard.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"

namespace {

void line(uint8_t row, uint8_t color, const char* text) {
    unsigned n = 0;
    while (text[n])
        ++n;
    platform::text_set_color(color, 1);
    platform::text_locate(row, static_cast<uint8_t>(41 - n / 2));
    platform::text_write(text, static_cast<uint16_t>(n));
}

} // namespace

extern "C" void program_main() {
    platform::set_video_mode(platform::mode_text);
    platform::text_set_color(15, 1);
    platform::text_clear();
    platform::text_show_cursor(false);
    line(9, 14, "Korvanix demo program");
    line(11, 15, "This program was started by the menu through a batch file.");
    line(12, 15, "The menu takes no memory while it runs.");
    line(15, 11, "Press any key to return to the menu.");
    platform::Key key;
    while (platform::key_read(key)) {
    }
    while (!platform::key_read(key)) {
    }
    platform::text_set_color(7, 0);
    platform::text_clear();
    platform::end_program(platform::EndKind::quit, 0);
}
