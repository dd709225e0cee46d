// The program: start-up, the main loop and its dispatch.
#pragma once

namespace kvx {

// Runs the whole program; it ends through platform::end_program or
// platform::fatal and never returns.
[[noreturn]] void korvanix_main();

// Its start-up, up to the first menu screen on show.
void start_to_menu();

// Moves the highlight to the selection (g.vert, g.horz) when it is
// elsewhere: the cell it leaves back in the menu's colours.
void move_highlight();

} // namespace kvx
