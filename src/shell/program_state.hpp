// The program-state record: every variable that lives for the whole run.
// Each group is written by the subsystem named above it and read by others.
// Tables are used from index 1 (columns 1..3, rows 1..25, words 1..10).
#pragma once
#include <stdint.h>

#include "fixed_string.hpp"

namespace kvx {

constexpr int grid_columns = 3;
constexpr int grid_rows = 25;
constexpr int max_items = grid_columns * grid_rows;
constexpr int max_words = 10;
constexpr int name_width = 20; // item names are drawn in 20 cells

using PathString = FixedString<127>;
using WordString = FixedString<127>;
// One byte for an ordinary key, 0 and the scan code for an extended key.
using KeyString = FixedString<2>;

// Command fields of the loaded menu live in one pool of DOS memory; a cell
// refers to its field by offset and length. The largest pool is the largest
// block one segment holds; a menu whose fields need more is refused with a
// report rather than cut.
constexpr uint16_t command_pool_size = 65520;

struct ProgramState {
    // Configuration: shell (start-up, command line, program location).
    PathString thisdir;
    PathString workdir;
    int16_t skip_title = 0;
    int16_t windows = 0;
    int16_t screen_speed = 0;
    PathString menu;
    PathString directory;
    PathString menudirectory;

    // Menu contents: menufile. Names are kept up to the 20 characters that
    // are drawn; name_present tells an empty name line from a non-empty one.
    FixedString<255> title;
    FixedString<name_width> menuname[grid_columns + 1][grid_rows + 1];
    bool name_present[grid_columns + 1][grid_rows + 1] = {};
    uint16_t command_offset[grid_columns + 1][grid_rows + 1] = {};
    uint16_t command_length[grid_columns + 1][grid_rows + 1] = {};
    // The pool: taken from DOS at start-up, command_pool_bytes long (less
    // than command_pool_size when DOS had less to give).
    uint16_t command_segment = 0;
    uint16_t command_pool_bytes = 0;
    // What the fields of the latest load took, also past the pool's end.
    uint32_t command_bytes_needed = 0;
    uint8_t command_pos[grid_columns + 2][grid_rows + 2] = {};
    int16_t vertmenu[grid_columns + 1][grid_rows + 1][5] = {};
    int16_t totalgames = 0;
    int16_t totalx = 0;
    int16_t totaly = 0;

    // Selection and layout: menuscreen.
    int16_t xpos[grid_columns + 1] = {};
    int16_t horz = 0, vert = 0;
    int16_t pagehorz = 0, pagevert = 0;
    int16_t horzmod = 0, vertmod = 0;
    int16_t vertpos = 0;
    int16_t titlepos = 0;

    // Input and idle timing: menuscreen (navigation loop), saver.
    KeyString ky;
    int16_t buttons = 0;
    int16_t mousehorz = 0, mousevert = 0;
    int32_t start = 0;
    int32_t now = 0;

    // Mouse driver state: mouse.
    int16_t mouseinstalled = 0;
    int16_t mouseon = 0;

    // Font location: gfxtext.
    uint16_t charsegment = 0;
    uint16_t charoffset = 0;
    uint32_t fontaddr[256] = {};

    // Launch: launch. The item's commands are streamed from its command
    // field into the batch file, so no table of them is kept.
    PathString temp;
    int16_t num_commands = 0;
    int16_t blank = 0;

    // Command line: shell.
    PathString commandline;
    WordString command_line[max_words + 1];
    int16_t foundit = 0;
    PathString newmenu;

    // Exit: shell.
    PathString thisdirectory;

    // DISPLAY: 19,202 words of far memory for the whole run (saver, title).
    uint16_t display_segment = 0;
};

extern ProgramState g;

constexpr uint16_t display_bytes = 38404;
constexpr uint16_t display_paragraphs = (display_bytes + 15) / 16;

} // namespace kvx
