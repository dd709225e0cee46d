// The simulated PC behind the platform interface on the host: its
// configuration and state, shared by the files of the sim backend and read
// by the test harness (src/simpc), which scripts its input and runs
// programs on it. Tests and tools use the harness's sim.hpp.
#pragma once
#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/memory.hpp"
#include "platform/planar.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"

namespace sim {

// How a program run ended.
struct RunEnd {
    enum End { launch, quit, usage, error, timeout };
};

// How the machine is built: drives, DOS, devices, clock and ROM font.
struct MachineConfig {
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
    // The nth read from a file (1 = the first, 0 = none) meets a bad
    // sector: a critical error that fails with DOS error 83.
    int bad_sector_read = 0;
    std::string font_file; // PSF1/PSF2 (optionally gzipped) or raw 4,096 bytes; "" = default
    std::map<char, uint64_t> free_bytes; // per-drive free space limit (absent: unlimited)
    // Per-drive allocation unit (absent: 2,048 bytes). As on DOS, a file
    // takes whole clusters and free space is whole free clusters.
    std::map<char, uint32_t> cluster_bytes;
    // Time of day at reset, seconds since midnight. The tick count is
    // start x 1193180 / 65536 (18.2065 a second), wrapping at midnight.
    double start_time = 36000;
    // Where the ROM font lies in its segment (font_segment).
    uint16_t font_offset = platform::planar::rom_font_offset;
};

// A driver's pointer range in the text mode is 640 x 200.
constexpr int text_pointer_height = 200;

// Fixed places in the modelled first MiB (the BIOS data area: memory.hpp).
constexpr uint16_t env_segment = 0x0700; // room for a 32 KiB environment
constexpr uint16_t psp_seg = 0x1000;
constexpr uint16_t program_paragraphs = 0x1000; // the .COM keeps 64 KiB
constexpr uint16_t memory_top = 0xA000;
constexpr uint16_t font_segment = platform::planar::rom_font_segment;
constexpr uint16_t text_segment = 0xB800;

// One open DOS handle.
struct OpenFile {
    int fd = -1;
    char drive = 0;
    uint8_t mode = 0;
    uint32_t position = 0;
};

struct Machine {
    MachineConfig config;
    std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20);

    // Video.
    uint8_t mode = 0x03;
    platform::planar::Planes planes = {}; // the screen uses the first 38,400 bytes
    uint8_t palette[17] = {};
    uint8_t dac[64][3] = {};
    int cursor_row = 0, cursor_col = 0; // text output and teletype, 0-based
    bool cursor_visible = true;
    uint8_t text_attribute = 0x07;

    // Time.
    int64_t now_us = 0;
    uint64_t start_ticks = 0;

    // Mouse driver.
    bool mouse_reset_done = false;
    int mouse_counter = -1; // the driver's show counter: shown at 0
    int mouse_x = platform::screen_width / 2, mouse_y = platform::screen_height / 2;
    // The pointer's range, from 0.
    int mouse_x_max = platform::screen_width - 1, mouse_y_max = text_pointer_height - 1;
    uint16_t mouse_buttons = 0;
    int mouse_calls = 0;

    // DOS.
    std::map<char, std::string> host_root; // drive -> host folder
    std::map<char, std::string> current;   // drive -> "WORK\\SUB" ("" = root)
    std::map<char, int64_t> free_clusters; // drives with a space limit
    std::map<char, uint32_t> cluster_size; // bytes per cluster of every drive
    char current_drive = 'C';
    std::vector<std::unique_ptr<OpenFile>> handles; // index = DOS handle
    int file_reads = 0;                             // for Config::bad_sector_read
    uint16_t next_free_segment = psp_seg + program_paragraphs;
    std::map<uint16_t, uint16_t> blocks; // segment -> paragraphs of live blocks
    // Host entries DOS cannot name (not 8.3) in the folders the program
    // looked into, as host paths: what korvanix-sim warns about. Noted
    // while resolving paths, hence mutable.
    mutable std::set<std::string> unseen_host_files;

    bool running = false;
    // Called at every poll, after time has moved: the harness delivers
    // scripted input here and ends a run that is out of time.
    std::function<void(Machine&)> on_poll;
};

// The machine of this process; built on first use with a default
// MachineConfig.
Machine& machine();

// Builds a fresh machine from config: memory, PSP, environment, font,
// drives, VGA in mode 3. Throws std::runtime_error with a clear message on
// a bad font file or a missing host folder.
void boot(const MachineConfig& config);

// Unwinds to run() with how the program ended.
struct ProgramEnd {
    RunEnd::End end;
    int errorlevel;
    int error_number;
    std::string error_message;
};

// Advances virtual time by ms and calls on_poll. Each polling call
// (key_available, key_read, bios_ticks, mouse_status, vga_in_retrace)
// advances it by exactly 1 ms; nothing else does.
void advance_ms(double ms);
void poll_tick(); // advance_ms(1)

// Virtual time charged for one count of the title sweep's delay
// (platform::counted_delay): about what the loop's load, increment, store
// and compare of a counter in memory take on a 386 at 33 MHz. /N1000 then
// adds 1 ms after each of the 160 lines of the sweep.
constexpr double count_delay_us = 1.0;

// The colour number 0..15 of a pixel, from the planes.
uint8_t plane_pixel(const Machine& m, int x, int y);

// The BIOS keyboard ring in the data area (16 entries, 15 usable).
[[nodiscard]] bool ring_push(Machine& m, uint8_t ascii, uint8_t scan);
[[nodiscard]] bool ring_pop(Machine& m, platform::Key& key);
std::vector<platform::Key> ring_contents(Machine& m);

// Moves the pointer to (x, y), kept within the range of a driver that does
// not follow mode changes.
void mouse_move(Machine& m, int x, int y);
// What a driver's reset does to the range and the pointer: the whole
// screen of the current mode, the pointer in its middle.
void mouse_home(Machine& m);

// 0 when the drive answers; 83 (fail on INT 24h) from the virtual second
// of Config::drive_not_ready_from on.
[[nodiscard]] uint16_t drive_critical_error(const Machine& m, char drive);

// Time and memory helpers.
uint32_t ticks_now(const Machine& m);
void sync_bda(Machine& m);
inline uint8_t* linear(Machine& m, uint16_t seg, uint16_t off) {
    return &m.memory[((uint32_t(seg) << 4) + off) & 0xFFFFF];
}

// Video helpers used by program end and by the font loader.
void video_set_mode(Machine& m, uint8_t mode);
void teletype_text(Machine& m, const char* text, size_t n);
void teletype_newline(Machine& m);
std::vector<uint8_t> load_font(const std::string& path);

// File system helpers.
void fs_reset(Machine& m);
void fs_close_all(Machine& m);
std::string fs_current_path(const Machine& m, char drive); // "C:\\WORK"
// The DOS name of a mapped host folder ("C:\\MENU"), or "" outside every drive.
std::string fs_dos_folder(const Machine& m, const std::string& host_dir);

} // namespace sim

namespace sim {
// The host path of an existing file or directory named by a DOS path on
// the current machine, resolved as DOS would; "" when there is none.
std::string host_path(const std::string& dos_path);
} // namespace sim
