// Variables of the program's environment block.
#pragma once

#include "shell/program_state.hpp"

namespace kvx {

// The value of the variable whose name equals name exactly (case counts:
// "MenuDir" is not "MENUDIR"). False, with value empty, when the variable
// is absent or its value is empty. A value too long for a path stops the
// program rather than being cut.
[[nodiscard]] bool environment_value(const char* name, PathString& value);

// The same for a variable naming a directory (TEMP, KORVANIX), taken as DOS
// users write it: trailing backslashes are dropped unless they make a root
// ("\\", "C:\\"), and a bare drive ("C:") stands for that drive's current
// directory, spelt out in full so that DOS accepts it as a path.
[[nodiscard]] bool directory_value(const char* name, PathString& value);

} // namespace kvx
