// The command line: the raw tail and its parsing into the run's settings.
#pragma once
#include <stdint.h>

#include "platform/process.hpp"

namespace kvx {

// The command tail from the PSP, without leading blanks and without the
// closing CR, into out (platform::command_tail_capacity + 1 bytes).
// Returns its length.
[[nodiscard]] unsigned read_command_tail(char* out);

// True when the raw tail holds "/NoWriteDir", exact case, anywhere.
[[nodiscard]] bool tail_has_nowritedir(const char* tail, unsigned n);

// Sets commandline, command_line, num_commands, foundit, skip_title,
// screen_speed, windows, newmenu and menu from the tail. True when the user
// asked for the usage text ("?" or "/?" is the first word left).
[[nodiscard]] bool parse_command_line(const char* tail, unsigned n);

// The decimal number at the start of s (leading blanks skipped, an
// optional sign, digits, an optional fraction; reading stops at the first
// character that cannot continue it), rounded to the nearest integer,
// halves to even, and held to -32768..32767. Nothing readable gives 0.
[[nodiscard]] int16_t read_number(const char* s, unsigned n);

} // namespace kvx
