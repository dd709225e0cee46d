// Korvanix Studio: what a menu file looks like and what the checker says
// of it, computed in memory for a page or a tool without DOS. The program's
// own parts draw the menu screen on the in-memory backend and the checker
// reads the same files. Shared by the WebAssembly exports and their tests.
#pragma once
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace studio {

// What the calls return besides success (0). Positive numbers are the
// program's run-time errors (a menu the program stops on); these negative
// ones are mistakes of the caller.
enum : int32_t {
    bad_argument = -1, // a null pointer with a length, a name too long
    no_font = -2,      // draw before set_font
    no_such_item = -3, // the highlight on an item the menu does not have
    bad_name = -4,     // a file name DOS could not open
    no_menu = -5,      // a move, click or choice with no menu on screen
};

// Each call that can be refused says why in message.

// The 8 x 16 font of the video BIOS, 4,096 bytes in code page 437 order.
int32_t set_font(const uint8_t* glyphs, uint32_t n, std::string& message);

// Puts a file into the one folder of the disk (the root of C:), replacing
// one of that name; names are DOS 8.3 names, kept in upper case.
int32_t add_file(const std::string& name, const uint8_t* data, uint32_t n, std::string& message);
void clear_files();

// Checks the menu file and the menus its switch items reach, all looked
// up in the disk regardless of case. json receives what korvanix-check
// --json prints for them (files named as the disk has them); returns its
// exit status: 0, 1 for errors (or warnings when strict), 2 when the file
// cannot be read. The screen stays as it was.
int32_t check_menu(const std::string& name, bool strict, std::string& json);

// Draws the menu screen of the menu file as the program shows it when
// started with /SKIP.TITLE, with the highlight moved to item (1 = the
// first, counted across the rows). A menu the program would stop on is
// not drawn: returns the program's error number with the checker's reason
// in message.
int32_t draw_menu(const std::string& name, int32_t item, std::string& message);

// The screen as a monitor shows it: 640 x 480 pixels of red, green, blue
// and 255, row after row. False (out untouched) when the last draw
// failed or none was made.
constexpr uint32_t frame_bytes = 640 * 480 * 4;
bool frame_rgba(uint8_t* out);

// The checker's fix of the menu file as korvanix-check --fix writes it:
// fixed receives the bytes, json the findings of the fix (characters code
// page 437 lacks, kept as they were). Returns 0, or a code with message.
int32_t fix_menu(const std::string& name, std::vector<uint8_t>& fixed, std::string& json,
                 std::string& message);

// The menu drawn last, as the program's menu loop moves on it. Each
// returns the item now selected (1 = the first), or no_menu when the last
// draw failed or none was made.
enum Arrow : int32_t { arrow_up = 1, arrow_down, arrow_right, arrow_left };
// An arrow key: the program's movement rule, then its highlight redraw.
int32_t press_arrow(int32_t arrow);
// A left click at (x, y): the hit item becomes the selection; chosen is
// set when it was the selection already (the program's Enter).
int32_t click(int32_t x, int32_t y, bool& chosen);

// What Enter on item (0: the selection) does, decided as the program does;
// no_such_item for an item the menu lacks.
enum Choice : int32_t { choice_heading = 0, choice_launch = 1, choice_switch = 2 };
// target receives the command field (launch) or the menu file's name
// (switch), both as loaded, trailing blanks removed, in UTF-8.
int32_t choose(int32_t item, std::string& target);

// ---- menus for a dropped folder --------------------------------------------

// One entry of a folder the user dropped: its path with the dropped
// folder's own name first and '/' between names ("Games/DOOM/DOOM.EXE"),
// as the browser gives it; the bytes of a FILE_ID.DIZ, the one file the
// scanner reads.
int32_t add_dropped(const std::string& path, bool folder, uint32_t size, const uint8_t* head,
                    uint32_t head_length, std::string& message);
void clear_dropped();

// What the scanner made of the dropped folder.
struct ScanSet {
    int32_t status = 2; // the scanner's: 0 written, 1 with warnings, 2 nothing written
    std::string place;  // the DOS folder it was scanned as, "C:\GAMES"
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    std::vector<std::string> lines; // its report as korvanix-scan prints it, UTF-8
};

// Runs the scanner, with its defaults, on the dropped folder placed at
// place on the DOS drive (empty: C:\ and the folder's own name), as
// korvanix-scan does on the same folder there. Returns the scanner's
// status, or bad_argument (nothing dropped, entries of more than one
// folder, a path that leaves the folder) or bad_name (a place that is not
// a DOS folder) with message.
int32_t scan_dropped(const std::string& place, ScanSet& out, std::string& message);

} // namespace studio
