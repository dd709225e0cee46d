// DOS file and directory services through INT 21h.
#include "platform/files.hpp"

#include "int21.hpp"

namespace platform {

using dos::ax_of;
using dos::int21;
using dos::near;
using dos::Regs;

namespace {

uint16_t path_call(uint16_t ax, const char* path) {
    Regs r{ax, 0, 0, near(path), 0, 0};
    return int21(r);
}

} // namespace

uint8_t current_drive() {
    Regs r{ax_of(fn_current_drive), 0, 0, 0, 0, 0};
    (void)int21(r); // cannot fail
    return uint8_t(r.ax);
}

uint16_t get_current_dir(uint8_t drive, char* out) {
    Regs r{ax_of(fn_current_dir), 0, 0, drive, near(out), 0};
    uint16_t err = int21(r);
    if (err) out[0] = 0;
    return err;
}

uint16_t change_dir(const char* path) {
    return path_call(ax_of(fn_change_dir), path);
}
uint16_t make_dir(const char* path) {
    return path_call(ax_of(fn_make_dir), path);
}

uint16_t find_first(const char* path, uint16_t attributes, uint8_t& found_attr) {
    // Our own transfer area: the default one at PSP:80h holds the command tail.
    static uint8_t dta[43];
    Regs set{ax_of(fn_set_dta), 0, 0, near(dta), 0, 0};
    (void)int21(set); // cannot fail
    Regs r{ax_of(fn_find_first), 0, attributes, near(path), 0, 0};
    uint16_t err = int21(r);
    found_attr = err ? 0 : dta[0x15];
    return err;
}

uint16_t create_file(const char* path, Handle& handle) {
    Regs r{ax_of(fn_create), 0, 0, near(path), 0, 0};
    uint16_t err = int21(r);
    handle = err ? 0xFFFF : r.ax;
    return err;
}

uint16_t open_file(const char* path, uint8_t mode, Handle& handle) {
    Regs r{ax_of(fn_open, mode), 0, 0, near(path), 0, 0};
    uint16_t err = int21(r);
    handle = err ? 0xFFFF : r.ax;
    return err;
}

uint16_t read_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    Regs r{ax_of(fn_read), handle, n, off, 0, seg};
    uint16_t err = int21(r);
    done = err ? 0 : r.ax;
    return err;
}

uint16_t write_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    // n == 0 sets the end of the file at the current position, as in DOS.
    Regs r{ax_of(fn_write), handle, n, off, 0, seg};
    uint16_t err = int21(r);
    done = err ? 0 : r.ax;
    return err;
}

uint16_t read_file(Handle handle, void* buf, uint16_t n, uint16_t& done) {
    return read_file_far(handle, 0, near(buf), n, done);
}

uint16_t write_file(Handle handle, const void* buf, uint16_t n, uint16_t& done) {
    return write_file_far(handle, 0, near(buf), n, done);
}

uint16_t seek_file(Handle handle, uint32_t position) {
    Regs r{ax_of(fn_seek), handle, uint16_t(position >> 16), uint16_t(position), 0, 0};
    return int21(r);
}

uint16_t delete_file(const char* path) {
    return path_call(ax_of(fn_delete), path);
}

uint16_t rename_file(const char* from, const char* to) {
    Regs r{ax_of(fn_rename), 0, 0, near(from), 0, 0, near(to)};
    return int21(r);
}

uint16_t true_name(const char* path, char* out) {
    Regs r{ax_of(fn_true_name), 0, 0, 0, near(path), 0, near(out)};
    const uint16_t err = int21(r);
    if (err) out[0] = 0;
    return err;
}

uint16_t close_file(Handle handle) {
    Regs r{ax_of(fn_close), handle, 0, 0, 0, 0};
    return int21(r);
}

} // namespace platform
