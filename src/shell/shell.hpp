// Shell services shared by the subsystems: keyboard hygiene and quitting.
#pragma once

#include "shell/program_state.hpp"

namespace kvx {

// Reads keys until none is left.
void emptybuffer();
// Credits, optional DOS-window close, back to the start directory; ends.
[[noreturn]] void quit_program();
// Parses the command line into the run's settings; may print the usage
// text and end the program.
void act_on_arguments();
// The directory of the program's file with its final backslash, or "".
void progpath(char* out, unsigned capacity);
// The same without trailing backslashes: the program's working directory
// ("C:" for a program in a root, "" when DOS gave no path).
void program_directory(PathString& out);

} // namespace kvx
