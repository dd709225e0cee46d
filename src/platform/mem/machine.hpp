// The in-memory PC behind the platform interface, for the WebAssembly
// module: it renders into memory. The VGA is four planes and the palette
// registers (the planar model the sim shares); far memory is a modelled
// first MiB holding the ROM font the caller gives; the clock is a tick
// counter that moves one tick at every poll, so every wait of the drawing
// code ends at once; there is no keyboard input and no mouse driver. The
// disk is one read-only folder, the root of C:, holding the files the caller
// put there. A program end is recorded and then traps: WebAssembly has no
// way to unwind, so callers check a menu before they draw it.
//
// Text output shows only in the graphics mode; text mode keeps no picture
// (nothing here looks at it).
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "platform/planar.hpp"
#include "platform/process.hpp"

namespace mem {

// Where get_font_address says the font lies: where DOSBox's VGA BIOS keeps
// it, as the sim has it by default, so the program sees the same addresses.
constexpr uint16_t font_segment = platform::planar::rom_font_segment;
constexpr uint16_t font_offset = platform::planar::rom_font_offset;
constexpr uint32_t font_bytes = platform::planar::rom_font_bytes;

// The first MiB: the environment, the program's 64 KiB, then what DOS
// hands out up to the display memory.
constexpr uint16_t env_segment = 0x0700;
constexpr uint16_t psp_segment = 0x1000;
constexpr uint16_t free_from = 0x2000;
constexpr uint16_t memory_top = 0xA000;
constexpr const char* program_name = "C:\\KORVANIX.COM";

constexpr int max_blocks = 16;
constexpr int max_handles = 15; // DOS's 20 less the 5 standard ones
constexpr uint16_t first_handle = 5;

// The machine's state is all zero until boot(), so that it takes no room
// in the module's data: nothing here has a member initializer.
struct Block {
    uint16_t segment;
    uint16_t paragraphs; // 0: the slot is free
};

struct OpenFile {
    bool open;
    uint32_t file; // index into the disk
    uint32_t position;
};

// How the program ended, kept for the caller to read after the trap.
struct End {
    bool ended;
    platform::EndKind kind;
    uint8_t errorlevel;
    uint16_t error_number; // fatal only
    char message[128];
};

struct Machine {
    uint8_t memory[platform::planar::memory_bytes];
    platform::planar::Planes planes;
    uint8_t palette[17];
    uint8_t dac[64][3];
    uint8_t mode;
    uint8_t text_attribute;
    platform::text_cells::Cursor cursor;
    uint32_t ticks;
    Block blocks[max_blocks];
    OpenFile handles[max_handles];
    End end;
};

// The one machine; boot() gives it its state at power-on.
Machine& machine();

// A fresh machine for a run: memory cleared with the font, PSP and
// environment in place, text mode, the clock at 10:00:00, no blocks or
// open files. The disk and the font stay as they were put.
void boot();

// The 8 x 16 font in code page 437 order, 4,096 bytes; false for another
// size. Boots take it from here.
bool set_font(const uint8_t* glyphs, uint32_t n);
bool font_loaded();

// The disk. put_file stores a copy under the name in upper case,
// replacing a file of that name; names are not checked here.
struct File {
    std::string name;
    std::vector<uint8_t> bytes;
};
void put_file(const std::string& name, const uint8_t* data, uint32_t n);
void clear_files();
// The file named so, regardless of case; null when there is none.
const File* find_file(const std::string& name);
const std::vector<File>& files();

// One tick of the clock: every polling call (bios_ticks, key_available,
// key_read, mouse_status, vga_in_retrace) makes one.
void poll_tick();

} // namespace mem
