#include "shell/command_line.hpp"

#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"
#include "shell/program_state.hpp"
#include "shell/shell.hpp"

namespace kvx {

unsigned read_command_tail(char* out) {
    const uint16_t psp = platform::psp_segment();
    unsigned length = platform::peek(psp, platform::psp_tail_length);
    if (length > platform::command_tail_capacity) length = platform::command_tail_capacity;
    unsigned n = 0;
    bool leading = true;
    for (unsigned i = 0; i < length; ++i) {
        const char c =
            static_cast<char>(platform::peek(psp, static_cast<uint16_t>(platform::psp_tail + i)));
        if (c == '\r') break;
        if (leading && c == ' ') continue;
        leading = false;
        out[n++] = c;
    }
    out[n] = 0;
    return n;
}

namespace {

void print_line(const char* text) {
    unsigned n = 0;
    while (text[n])
        ++n;
    platform::text_write(text, static_cast<uint16_t>(n));
    platform::text_newline();
}

} // namespace

void act_on_arguments() {
    char tail[platform::command_tail_capacity + 1];
    const unsigned n = read_command_tail(tail);
    if (!parse_command_line(tail, n)) {
        // The same number as every other program of the release prints.
        if (!g.newmenu.equals("/VERSION")) return;
        print_line("Korvanix " KVX_VERSION);
        platform::end_program(platform::EndKind::usage, 0);
    }
    print_line("Syntax KORVANIX MenuFileName /SKIP.TITLE /N1");
    print_line("MenuFileName is the name of the menu command file");
    print_line("/SKIP.TITLE option skips the title page");
    print_line("/N1 is the speed of the title page change the 1 to change the speed");
    platform::end_program(platform::EndKind::usage, 0);
}

} // namespace kvx
