// The menu definition format: a title line, then per item a name line and
// a command field, until an empty name line, the end of the data or a full
// grid.
#pragma once
#include <stdint.h>

#include "menufile/byte_source.hpp"

namespace kvx {

// Parses the data of in into the menu tables of g (title, menuname,
// name_present, the command pool, command_pos, totalgames, totalx, totaly).
// Returns 0, error_input_past_end when the data ends where a line or a
// command field must follow, or error_out_of_memory when the command
// fields do not fit the pool; command_bytes_needed then says how many
// bytes they take.
uint16_t parse_menu(ByteSource& in);

} // namespace kvx
