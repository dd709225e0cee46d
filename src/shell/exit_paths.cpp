#include "launch/black_screen.hpp"
#include "launch/launch.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/timing.hpp"
#include "platform/video.hpp"
#include "shell/errors.hpp"
#include "shell/last_dir.hpp"
#include "shell/program_state.hpp"
#include "shell/shell.hpp"
#include "title/credits.hpp"

namespace kvx {

// The keyboard is deliberately not emptied here: a key that ended the
// credits wait reaches the command interpreter in front of "EXIT".
void quit_program() {
    platform::set_video_mode(platform::mode_text);
    platform::text_clear();
    platform::wait_ticks(platform::ticks_half_second, false);
    endtitles();
    platform::wait_ticks(platform::ticks_20_seconds, true);
    platform::text_clear();

    if (g.windows > 0) {
        // A cut "EX" would only confuse the prompt; the window stays open.
        if (!stuffbuffer("EXIT\r", 5)) emptybuffer();
        black_text_screen();
    }

    read_last_dir(g.thisdirectory);
    const uint16_t err = platform::change_dir(g.thisdirectory.c_str());
    if (err) fail_dos(err, "Cannot change directory", g.thisdirectory.c_str());

    platform::end_program(platform::EndKind::quit, 0);
}

} // namespace kvx
