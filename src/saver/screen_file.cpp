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
    // Not examined: the reserve has already written the whole file, so a
    // full disk stopped the program before the screen was touched.
    uint16_t done = 0;
    if (readdata > 0)
        (void)platform::read_file_far(h, buf_segment, 0, bytes, done);
    else
        (void)platform::write_file_far(h, buf_segment, 0, bytes, done);
}

void screen_file_open_reserve() {
    uint16_t err = platform::open_file(file_name, platform::open_read_write, handle);
    if (err == platform::dos_file_not_found) err = platform::create_file(file_name, handle);
    stop_on(err, "Cannot open");
    // Writing the whole size first meets a full disk here, before the
    // screen is touched.
    const uint16_t seg = g.display_segment;
    platform::far_fill(seg, 0, 0, screen_file_block); // the zero block
    for (int i = 0; i < screen_file_blocks; ++i) {
        uint16_t done = 0;
        err = platform::write_file_far(handle, seg, 0, screen_file_block, done);
        if (err || done != screen_file_block) {
            // The zeros have already replaced whatever the file held, so
            // removing it loses nothing and gives a full disk its space back.
            // The write's failure is the one to report.
            (void)platform::close_file(handle);
            (void)platform::delete_file(file_name);
            stop_on(err, "Cannot write");
            fail(error_disk_full, "Disk full", file_name);
        }
    }
    err = platform::seek_file(handle, 0);
    if (err) {
        (void)platform::close_file(handle); // the seek's failure is the one to report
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
    // The screen is back: what the file holds is of no further use.
    (void)platform::close_file(handle);
}

} // namespace kvx
