// DOS file names as DOS itself takes them: the characters it refuses, the
// cut of a longer name to 8.3, and the names of its devices. The program,
// the checkers and the simulated PC all go by these rules.
#pragma once
#include <stdint.h>

namespace kvx {

// A name of at most 8 characters, a dot and at most 3 more, upper case.
struct ShortName {
    char text[13] = {};
    uint8_t length = 0;
};

// Whether DOS takes byte c in a name: letters, digits, code page 437
// bytes from 80h, and $#@()!%{}`~_-'&^ (and the dot between name and
// extension).
[[nodiscard]] bool dos_name_char(uint8_t c);

enum class NameCut : uint8_t { same, cut, refused };

// The name DOS uses for name[0..n), one component without a path: letters
// in upper case, the part before the dot cut to 8 characters, the part
// after it to 3. "same" when nothing but the case changed, "cut" when
// characters were dropped, "refused" for an empty name, a second dot or a
// character DOS refuses (out is then empty). Wildcards are refused.
NameCut cut_dos_name(const char* name, unsigned n, ShortName& out);

// Whether name[0..n) is a name DOS stores as it is, in a directory entry:
// nothing cut, no dot without an extension. out receives its upper case.
[[nodiscard]] bool stored_dos_name(const char* name, unsigned n, ShortName& out);

// The device a name opens instead of a file (CON, NUL, AUX, PRN, COM1 to
// COM9, LPT1 to LPT9, CLOCK$, in any case, with any extension), or null.
// name[0..n) is one component without a path.
[[nodiscard]] const char* dos_device_name(const char* name, unsigned n);

// Where the last component of a DOS path starts (after its last "\", "/"
// or drive colon).
[[nodiscard]] unsigned dos_base_name(const char* path, unsigned n);

} // namespace kvx
