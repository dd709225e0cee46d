// FONTDUMP.COM: writes the ROM 8 x 16 font that the video BIOS reports to
// FONT.BIN (256 glyphs of 16 bytes), so that the simulated PC can draw text
// with exactly the glyphs of the emulator it is compared with.
#include <stdint.h>

#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"

namespace {

constexpr uint16_t font_bytes = 256 * 16;
uint8_t font[font_bytes];

} // namespace

extern "C" void program_main() {
    uint16_t seg = 0, off = 0;
    platform::get_font_address(seg, off);
    // The table may cross a 64 KiB boundary of its segment's offsets.
    for (uint16_t i = 0; i < font_bytes; ++i)
        font[i] = platform::peek_linear(seg, uint32_t(off) + i);

    platform::Handle handle = 0;
    uint16_t done = 0;
    uint16_t err = platform::create_file("FONT.BIN", handle);
    if (err) platform::fatal(err, "cannot create FONT.BIN");
    err = platform::write_file(handle, font, font_bytes, done);
    if (!err && done != font_bytes) err = platform::dos_disk_full;
    uint16_t close_err = platform::close_file(handle);
    if (err || close_err) platform::fatal(err ? err : close_err, "cannot write FONT.BIN");
    platform::end_program(platform::EndKind::quit, 0);
}
