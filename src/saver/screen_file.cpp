// "Screen.Pic": the screen's four bit planes, one after the other, passed
// through DISPLAY a plane at a time.
#include "screen_file.hpp"

#include "platform/memory.hpp"
#include "platform/vga.hpp"
#include "shell/errors.hpp"
#include "shell/file_output.hpp"
#include "shell/program_state.hpp"

namespace kvx {

namespace {

const char file_name[] = "Screen.Pic";
// Written under this name, in place of Screen.Pic only when whole.
const char scratch_name[] = "Screen.$$$";
const char backup_name[] = "Screen.$$B";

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

bool frwblock(platform::Handle h, uint16_t buf_segment, uint16_t bytes, uint8_t readdata) {
    uint16_t done = 0;
    const uint16_t err = readdata > 0 ? platform::read_file_far(h, buf_segment, 0, bytes, done)
                                      : platform::write_file_far(h, buf_segment, 0, bytes, done);
    return err == 0 && done == bytes;
}

namespace {

// Whether the file holds this run's screen: set by a save whose four
// writes all went through, cleared by the reserve. A file left by an
// earlier run (a crash, a power cut) or a save that failed half-way is
// never put on the screen.
bool saved_whole = false;
// The scratch file is open: reserved, not yet saved.
bool reserved = false;

// Removes what the reserve made and stops; the failure is the one to
// report. Screen.Pic itself is untouched.
[[noreturn]] void stop_reserve(uint16_t dos_code) {
    (void)platform::close_file(handle); // the write's failure comes first
    const bool removed = platform::delete_file(scratch_name) == 0;
    const char* subject = removed ? file_name : scratch_name;
    if (dos_code) fail_dos(dos_code, "Cannot write", subject);
    fail(error_disk_full, "Disk full", subject);
}

} // namespace

void screen_file_open_reserve() {
    saved_whole = false;
    // A read-only Screen.Pic is refused as opening it for writing was.
    uint8_t attributes = 0;
    if (platform::find_first(file_name, platform::attr_hidden | platform::attr_system,
                             attributes) == 0 &&
        (attributes & platform::attr_read_only))
        stop_on(platform::dos_access_denied, "Cannot open");
    uint16_t err = platform::create_file(scratch_name, handle);
    stop_on(err, "Cannot open");
    // Writing the whole size first meets a full disk here, before the
    // screen is touched.
    const uint16_t seg = g.display_segment;
    platform::far_fill(seg, 0, 0, screen_file_block); // the zero block
    for (int i = 0; i < screen_file_blocks; ++i) {
        uint16_t done = 0;
        err = platform::write_file_far(handle, seg, 0, screen_file_block, done);
        if (err || done != screen_file_block) stop_reserve(err);
    }
    reserved = true;
    err = platform::seek_file(handle, 0);
    if (err) {
        (void)platform::close_file(handle); // the seek's failure is the one to report
        (void)platform::delete_file(scratch_name);
        stop_on(err, "Cannot seek in");
    }
}

bool screen_file_save() {
    bool whole = true;
    for (int16_t plane = 0; plane < 4; ++plane) {
        getplane(plane, g.display_segment);
        whole = frwblock(handle, g.display_segment, platform::plane_bytes, 0) && whole;
    }
    // Whole: it becomes Screen.Pic, opened again for the restore. Else it
    // goes, and the old Screen.Pic stays as it was.
    reserved = false;
    whole = platform::close_file(handle) == 0 && whole;
    whole = whole && replace_file(scratch_name, file_name, backup_name) == 0;
    if (!whole) (void)platform::delete_file(scratch_name); // a partial copy: no use
    whole = whole && platform::open_file(file_name, platform::open_read, handle) == 0;
    saved_whole = whole;
    return whole;
}

bool screen_file_restore() {
    bool whole = saved_whole && platform::seek_file(handle, 0) == 0;
    // A plane that did not read back whole would put a wrong screen up:
    // the caller draws the screen again instead.
    for (int16_t plane = 0; whole && plane < 4; ++plane) {
        whole = frwblock(handle, g.display_segment, platform::plane_bytes, 1);
        if (whole) putplane(plane, g.display_segment);
    }
    // The screen is back or will be drawn again: what the file holds is
    // of no further use.
    (void)platform::close_file(handle);
    if (reserved) (void)platform::delete_file(scratch_name); // reserved, never saved
    reserved = false;
    saved_whole = false;
    return whole;
}

} // namespace kvx
