// "Screen.Pic": the four bit planes of the screen, saved through DISPLAY.
#pragma once
#include <stdint.h>

#include "platform/files.hpp"
#include "shell/program_state.hpp"

namespace kvx {

// The file is reserved as eight zero blocks of DISPLAY's size in words,
// 19,202 bytes each: 153,616 bytes, the four planes and 16 bytes more.
constexpr uint16_t screen_file_block = display_bytes / 2;
constexpr int screen_file_blocks = 8;
constexpr uint32_t screen_file_bytes = uint32_t(screen_file_blocks) * screen_file_block;

void getplane(int16_t plane, uint16_t buf_segment);
void putplane(int16_t plane, uint16_t buf_segment);
// One DOS read (readdata > 0) or write of bytes at DISPLAY-like far memory;
// true when all of them went through.
[[nodiscard]] bool frwblock(platform::Handle handle, uint16_t buf_segment, uint16_t bytes,
                            uint8_t readdata);

// Creates the file under a scratch name beside "Screen.Pic" and writes the
// zero blocks; a short write stops the program with error 61 before the
// screen is touched, and Screen.Pic stays as it was.
void screen_file_open_reserve();
// Planes 0..3 from the screen into the file, which then takes Screen.Pic's
// place; false when a step failed (Screen.Pic then stays as it was).
bool screen_file_save();
// Planes 0..3 back, then the file is closed. False, with the screen left
// to the caller, when this run's save did not write the whole file or a
// plane did not read back whole.
[[nodiscard]] bool screen_file_restore();

} // namespace kvx
