// Reading one key without waiting, as the menu sees it.
#pragma once

#include "shell/program_state.hpp"

namespace kvx {

// One pending key into ky: its character, or 0 and the scan code for a key
// with character 0 or with the E0h prefix and a non-zero scan code. False
// (ky empty) when none is waiting.
[[nodiscard]] bool read_key(KeyString& ky);

} // namespace kvx
