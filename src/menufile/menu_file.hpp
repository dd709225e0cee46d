// The menu definition file: title and items into the menu tables.
#pragma once

#include "shell/text_ref.hpp"

namespace kvx {

// Reads menudirectory + "\" + menu (trailing blanks of menu ignored) into
// title, menuname, the command pool, command_pos, totalgames, totalx,
// totaly. Stops the program with a report when the file cannot be read.
void getmenus();
// The pixel rectangle of every named cell, from xpos and vertpos.
void vertboxes();

// Takes the command pool from DOS: as much as it has, up to
// command_pool_size; a menu that needs more is refused when it loads.
void allocate_command_pool();

// The command field of cell (column, row) as loaded, with its appended
// blank, read from the pool; length receives its length (0 for a cell
// outside the grid).
[[nodiscard]] TextRef command_field(int column, int row, unsigned& length);

} // namespace kvx
