// Where the program finds a menu file, written once: the program, KVXCHECK,
// korvanix-check and korvanix-sim --check all resolve a menu name with it,
// so a checker reads the file the program will read.
#pragma once

#include "shell/program_state.hpp"

namespace kvx {

using MenuPath = FixedString<PathString::capacity * 2 + 1>;

// The menu directory: the value of "MenuDir" when it is set and not empty,
// else the program's own directory.
[[nodiscard]] const char* menu_directory(const char* menudir_value, const char* program_dir);

// True for a name the program looks up in its menu directory: no drive and
// no directory in it. A name with either is a path a checker takes as
// written.
[[nodiscard]] bool is_plain_menu_name(const char* name);

// directory, the separator, then name without its trailing blanks (a switch
// item leaves one). False when the path does not fit.
[[nodiscard]] bool menu_file_path(const char* directory, const char* name, unsigned name_length,
                                  char separator, MenuPath& path);

} // namespace kvx
