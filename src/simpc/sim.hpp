// The test harness of the simulated PC: scripted input, runs of a program
// until it ends, screenshots and the run's results. One machine per process
// (the platform functions are free functions): reset() builds a fresh one,
// run() runs a program on it until it ends.
#pragma once
#include <stdint.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/machine.hpp"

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

// A machine and what a run on it is given.
struct Config : MachineConfig {
    std::vector<Event> input;
    double max_seconds = 600;
};

struct Result : RunEnd {
    End end = timeout;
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
[[nodiscard]] Result run(const std::function<void()>& program);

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
[[nodiscard]] bool parse_events(const std::string& text, std::vector<Event>& out,
                                std::string& error);

} // namespace sim
