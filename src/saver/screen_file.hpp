// "Screen.Pic": the four bit planes of the screen, saved through DISPLAY.
#pragma once
#include <stdint.h>

#include "platform/files.hpp"

namespace kvx {

void getplane(int16_t plane, uint16_t buf_segment);
void putplane(int16_t plane, uint16_t buf_segment);
// One DOS read (readdata > 0) or write of bytes at DISPLAY-like far memory;
// the outcome is not examined.
void frwblock(platform::Handle handle, uint16_t buf_segment, uint16_t bytes, uint8_t readdata);

// Opens (creating if needed, never truncating) "Screen.Pic" and writes
// eight zero blocks of 19,202 bytes from offset 0; a short write stops the
// program with error 61 before the screen is touched.
void screen_file_open_reserve();
void screen_file_save();    // planes 0..3 from the screen into the file
void screen_file_restore(); // planes 0..3 back, then the file is closed

} // namespace kvx
