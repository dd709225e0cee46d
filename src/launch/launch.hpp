// Choosing an item: splitting its commands, writing the batch file and
// handing its name to the command interpreter.
#pragma once
#include <stdint.h>

#include "shell/program_state.hpp"

namespace kvx {

// Code page 437 upper case: a-z and seven accented letters.
char upper_case(char c);

// Splits s at parse into trimmed, upper-cased words appended to arg[1..];
// num_arg = word count. Words past the table's max_words are not stored
// (count_all, if given, receives the full count).
void getcommands(const char* s, unsigned length, WordString arg[], int16_t& num_arg, char parse,
                 int16_t* count_all = nullptr);

// Types the characters into the BIOS keyboard ring; false when the ring
// filled before the last (the caller empties it: a cut command must not run).
[[nodiscard]] bool stuffbuffer(const char* characters, unsigned n);

// Launches the item at (horz, vert); ends the program.
[[noreturn]] void launch_item();

// Its first part: batch1.bat written into the scratch directory, which is
// left current, and its name stuffed into the keyboard buffer.
void write_launch();

} // namespace kvx
