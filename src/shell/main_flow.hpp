// The program: start-up, the main loop and its dispatch.
#pragma once

namespace kvx {

// Runs the whole program; it ends through platform::end_program or
// platform::fatal and never returns.
[[noreturn]] void korvanix_main();

// Its start-up, up to the first menu screen on show.
void start_to_menu();

} // namespace kvx
