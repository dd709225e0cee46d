// Where the arrow keys move the selection, and which item a click hits.
#pragma once
#include <stdint.h>

#include "shell/program_state.hpp"

namespace kvx {

// The movement rule for ky (one of the four arrow strings; any other key
// moves nothing) applied to (horz, vert) with vertmod, horzmod, totalx and
// command_pos of g. The selection always rests on an item: where the rule
// would reach an empty cell (menus of fewer than three items), it goes to
// the next item in reading order for Down and Right and to the previous
// one for Up and Left, wrapping. Without items nothing moves.
void move_selection(const KeyString& ky, int16_t& horz, int16_t& vert);

// The first cell, row by row, that holds an item of the current menu and
// whose rectangle contains (x, y), borders included.
[[nodiscard]] bool hit_test(int16_t x, int16_t y, int16_t& column, int16_t& row);

} // namespace kvx
