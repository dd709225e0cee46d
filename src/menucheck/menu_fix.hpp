// A copy of a menu file that the program reads the way its author meant:
// CR LF line ends (LF CR, LF alone and CR alone each become one), UTF-8 letters as their code page
// 437 bytes, commas in command fields inside double quotes. Lines are taken as an editor shows
// them: a title, then name and command lines until an empty name line.
#pragma once
#include <stdint.h>

#include "menucheck/menu_check.hpp"
#include "menufile/byte_source.hpp"

namespace kvx {

struct FixOutput {
    // False when the bytes could not all be written (a full disk).
    virtual bool write(const uint8_t* /*data*/, unsigned /*n*/) { return false; }
};

// Reads all of in and writes the fixed copy to out; from the first Ctrl-Z
// on, which ends the data for the program, the bytes are copied as they
// are. UTF-8 is converted only when the checker found that
// the file reads as UTF-8 (counts.start_is_utf8, set by check_menus);
// characters that code page 437 lacks are then reported as errors against
// shown and kept as they were. False when out failed.
[[nodiscard]] bool fix_menu(ByteSource& in, FixOutput& out, CheckHost& host, const char* shown,
                            CheckCounts& counts);

} // namespace kvx
