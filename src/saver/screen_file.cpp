// "Screen.Pic": the screen's four bit planes, one after the other, passed
// through DISPLAY a plane at a time.
#include "screen_file.hpp"

#include "platform/memory.hpp"
#include "platform/vga.hpp"
#include "shell/errors.hpp"
#include "shell/program_state.hpp"

namespace kvx {

namespace {

const char file_name[] = "Screen.Pic";
constexpr uint16_t reserve_block = 19202; // 19,202 words of DISPLAY, written as bytes
constexpr int reserve_blocks = 8;
constexpr uint16_t dos_file_not_found = 2;

// Open from the reserve step to the end of the restore step.
platform::Handle handle = 0;

void stop_on(uint16_t dos_code, const char* what) {
    if (dos_code) fail_dos(dos_code, what, file_name);
}

} // namespace

void getplane(int16_t plane, uint16_t buf_segment) {
    platform::vga_plane_to_far(plane, 0, buf_segment, 0, platform::plane_bytes);
}

void putplane(int16_t plane, uint16_t buf_segment) {
    platform::vga_far_to_plane(plane, buf_segment, 0, 0, platform::plane_bytes, 0xFF, 0xFF);
}

void frwblock(platform::Handle h, uint16_t buf_segment, uint16_t bytes, uint8_t readdata) {
    uint16_t done = 0;
    if (readdata > 0)
        platform::read_file_far(h, buf_segment, 0, bytes, done);
    else
        platform::write_file_far(h, buf_segment, 0, bytes, done);
}

void screen_file_open_reserve() {
    uint16_t err = platform::open_file(file_name, platform::open_read_write, handle);
    if (err == dos_file_not_found) err = platform::create_file(file_name, handle);
    stop_on(err, "Cannot open");
    // Writing the whole size first meets a full disk here, before the
    // screen is touched.
    const uint16_t seg = g.display_segment;
    platform::far_fill(seg, 0, 0, reserve_block); // the zero block
    for (int i = 0; i < reserve_blocks; ++i) {
        uint16_t done = 0;
        err = platform::write_file_far(handle, seg, 0, reserve_block, done);
        if (err || done != reserve_block) {
            // The zeros have already replaced whatever the file held, so
            // removing it loses nothing and gives a full disk its space back.
            platform::close_file(handle);
            platform::delete_file(file_name);
            stop_on(err, "Cannot write");
            fail(error_disk_full, "Disk full", file_name);
        }
    }
    err = platform::seek_file(handle, 0);
    if (err) {
        platform::close_file(handle);
        stop_on(err, "Cannot seek in");
    }
}

void screen_file_save() {
    for (int16_t plane = 0; plane < 4; ++plane) {
        getplane(plane, g.display_segment);
        frwblock(handle, g.display_segment, platform::plane_bytes, 0);
    }
}

void screen_file_restore() {
    stop_on(platform::seek_file(handle, 0), "Cannot seek in");
    for (int16_t plane = 0; plane < 4; ++plane) {
        frwblock(handle, g.display_segment, platform::plane_bytes, 1);
        putplane(plane, g.display_segment);
    }
    platform::close_file(handle);
}

} // namespace kvx
