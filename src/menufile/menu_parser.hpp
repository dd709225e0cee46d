// The menu definition format: a title line, then per item a name line and
// a command field, until an empty name line, the end of the data or a full
// grid.
#pragma once
#include <stdint.h>

#include "menufile/byte_source.hpp"

namespace kvx {

enum class MenuPart : uint8_t { title, name, field, quoted_field };
enum class ListEnd : uint8_t { empty_name, end_of_data, grid_full };

// Told what the reader meets as it meets it, for a tool that explains a
// menu file; the program itself reads without one. The source's line
// tells where the reader is at each call.
struct MenuObserver {
    // A part starts (item 0 is the title; a field starts after its
    // leading blanks and, when quoted, after its opening quote).
    virtual void begin(MenuPart, int /*item*/) {}
    // A byte of the current part; kept is false for one the reader drops
    // (tab and LF in an unquoted field).
    virtual void take(int /*c*/, bool /*kept*/) {}
    // The current part ended on byte c: CR, comma, the closing quote, or
    // end_of_data. A LF after the CR is taken by then.
    virtual void end(int /*c*/) {}
    virtual void list_end(ListEnd) {}
};

// What a read reports besides the tables.
struct MenuReading {
    // Where the record being read when the data stopped began (the title
    // counts as a record of its own).
    uint32_t record_line = 0;
};

// Parses the data of in into the menu tables of g (title, menuname,
// name_present, the command pool, command_pos, totalgames, totalx, totaly).
// Returns 0, error_input_past_end when the data ends where a line or a
// command field must follow, or error_out_of_memory when the command
// fields do not fit the pool (command_bytes_needed then says how many bytes
// they take, and record_line is where the first that did not fit began).
// in.line is the line where the data stopped.
[[nodiscard]] uint16_t parse_menu(ByteSource& in, MenuReading* reading = nullptr);
// The same read, telling observer what it meets.
[[nodiscard]] uint16_t parse_menu_observed(ByteSource& in, MenuReading& reading,
                                           MenuObserver& observer);

} // namespace kvx
