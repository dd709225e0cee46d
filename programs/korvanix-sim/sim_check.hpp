// korvanix-sim --check: the menu checker run on the menu file the program
// will read first, before the run.
#pragma once
#include <stdio.h>

#include "simpc/sim.hpp"

// The DOS path of the first menu file a run with config reads: the command
// tail's menu name (or Menu.dat) in "MenuDir" or the program's directory,
// as the program resolves it; "" when the tail asks for the usage text.
[[nodiscard]] std::string first_menu_file(const sim::Config& config);

// Checks that menu on the machine reset from config, writing the checker's
// findings to out. Returns the checker's exit status (0 no errors, 1
// errors, 2 the file cannot be read or is not there).
[[nodiscard]] int check_first_menu(const sim::Config& config, FILE* out);
