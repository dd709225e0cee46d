// The simulated PC behind the platform interface on the host.
// One machine per process (the platform functions are free functions):
// reset() builds a fresh one, run() runs a program on it until it ends.
#pragma once
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../dos.hpp"
#include "../input.hpp"

namespace sim {

// One step of an input script. Times are virtual seconds counted from
// reset(): the first event comes 0.25 s after it, each further one 0.25 s
// after the one before; wait events replace that gap by their seconds
// (several waits in a row add up). A click presses the buttons at (x, y)
// and releases them 0.1 s later.
struct Event {
    enum Kind { key, wait, click, press, release, shot } kind = key;
    uint8_t ascii = 0, scan = 0; // key
    double seconds = 0;          // wait: the gap before the next event
    int x = 0, y = 0;            // click, press
    uint16_t buttons = 1;        // click, press
    std::string file;            // shot
};

struct Config {
    std::map<char, std::string> drives{{'C', "."}};       // drive letter -> host folder
    char drive = 'C';                                     // current drive at start
    std::string directory = "\\";                         // its current directory at start
    std::string program = "C:\\KORVANIX.COM";             // full file name DOS reports
    std::vector<std::pair<std::string, std::string>> env; // exact case, in order
    std::string command_tail; // as typed after the name, with its leading blank
    bool mouse = true;
    // False: a driver that keeps the range of the mode it was reset in
    // (640 x 200 in text mode) across mode sets, as some old ones do.
    bool mouse_follows_mode = true;
    // False: Input Status Register 1 never shows a retrace (no VGA).
    bool vga_retrace = true;
    // Drive letter -> virtual second from which every file call on that
    // drive meets a critical error (a floppy taken out, a drive not ready)
    // and, with the program's handler answering Fail, fails with DOS
    // error 83.
    std::map<char, double> drive_not_ready_from;
    std::string font_file; // PSF1/PSF2 (optionally gzipped) or raw 4,096 bytes; "" = default
    std::vector<Event> input;
    double max_seconds = 600;
    std::map<char, uint64_t> free_bytes; // per-drive free space limit (absent: unlimited)
    // Per-drive allocation unit (absent: 2,048 bytes). As on DOS, a file
    // takes whole clusters and free space is whole free clusters.
    std::map<char, uint32_t> cluster_bytes;
    // Time of day at reset, seconds since midnight. The tick count is
    // start x 1193180 / 65536 (18.2065 a second), wrapping at midnight.
    double start_time = 36000;
    uint16_t font_offset = 0x190A; // the ROM font lies at C000:font_offset, as in DOSBox
};

struct Result {
    enum End { launch, quit, usage, error, timeout } end = timeout;
    int errorlevel = 0;
    std::string keyboard;            // characters left in the BIOS keyboard ring
    bool graphics = false;           // video mode 12h at the end
    std::map<char, std::string> cwd; // "C:\\WORK" for every mapped drive
    int error_number = 0;
    std::string error_message;
    // 25 rows of the text screen's characters (whatever their colours),
    // trailing blanks cut.
    std::vector<std::string> text_rows;
    // Host files that DOS cannot see because their names are not 8.3, in
    // the folders the program looked into (dot files aside), sorted.
    struct Unseen {
        std::string host_path;
        std::string dos_folder; // "C:\MENU"
    };
    std::vector<Unseen> unseen_files;
};

// Builds a fresh machine from config: memory, PSP, environment, font,
// drives, VGA in mode 3. Throws std::runtime_error with a clear message on
// a bad font file or a missing host folder.
void reset(const Config& config);

// Runs program on the current machine until it calls end_program or fatal,
// returns, or virtual time passes max_seconds.
Result run(const std::function<void()>& program);

// Inspection of the current machine.
uint8_t pixel(int x, int y);        // colour number 0..15 from the planes
const uint8_t* plane(int p);        // 38,400 bytes
const uint8_t* palette_registers(); // 17 values as loaded
uint8_t video_mode();
double virtual_seconds();
// The screen as a person would see it (palette applied, text mode drawn
// with the font) as RGB, 640 x 480 in graphics, 640 x 400 in text mode.
std::vector<uint8_t> screen_rgb(int& width, int& height);
void write_png(const std::string& path);    // throws on failure
std::string describe(const Result& result); // the report lines of korvanix-sim

// The host path of an existing file or directory named by a DOS path on
// the current machine, resolved as DOS would; "" when there is none.
std::string host_path(const std::string& dos_path);

// Advances virtual time; used by the polling functions of the platform.
// Each polling call (key_available, key_read, bios_ticks, mouse_status,
// vga_in_retrace) advances it by exactly 1 ms; nothing else does.
// Scripted events that have come due are delivered.
void advance_ms(double ms);

// Virtual time charged for one count of the title sweep's delay
// (platform::counted_delay): about what the loop's load, increment, store
// and compare of a counter in memory take on a 386 at 33 MHz. /N1000 then
// adds 1 ms after each of the 160 lines of the sweep.
constexpr double count_delay_us = 1.0;

// More of the current machine, for tests.
std::vector<platform::Key> keyboard();                  // the BIOS ring, oldest first
void text_cursor(int& row, int& column, bool& visible); // 0-based
std::vector<std::string> text_screen();                 // 25 rows as in Result::text_rows
int mouse_show_counter(); // the driver's counter: -1 after reset, 0 = shown
int mouse_requests();     // INT 33h requests issued since reset

// Parses the input script of korvanix-sim (comma-separated keys by name or
// one printable character, wait:S, click:X:Y[:B], press:X:Y:B, release,
// shot:FILE). Keys carry the BIOS codes of a US keyboard; the arrows come
// from the separate cursor block (character E0h, as INT 16h AH=10h gives
// them), F1..F10 have character 0. Returns false with a message in error.
bool parse_events(const std::string& text, std::vector<Event>& out, std::string& error);

} // namespace sim
