#include "shell/file_output.hpp"

#include "shell/errors.hpp"

namespace kvx {

void sibling_name(char* out, const char* name, const char* extension) {
    unsigned n = 0;
    while (name[n] && name[n] != '.' && n < 8) {
        out[n] = name[n];
        ++n;
    }
    out[n++] = '.';
    for (unsigned i = 0; extension[i] && i < 3; ++i)
        out[n++] = extension[i];
    out[n] = 0;
}

uint16_t replace_file(const char* scratch, const char* name, const char* backup) {
    // A backup left by a run that stopped half-way is ours to remove.
    (void)platform::delete_file(backup);
    const uint16_t aside = platform::rename_file(name, backup);
    if (aside && aside != platform::dos_file_not_found) return aside;
    const uint16_t err = platform::rename_file(scratch, name);
    if (err) {
        if (!aside) (void)platform::rename_file(backup, name); // the old one back
        return err;
    }
    // The new file is in place; an old copy that stays is a stray file,
    // not a loss.
    if (!aside) (void)platform::delete_file(backup);
    return 0;
}

OutputFile::OutputFile(const char* name) : name_(name) {
    sibling_name(scratch_, name, "$$$");
    sibling_name(backup_, name, "$$B");
    // A read-only file is the user's word that it stays as it is.
    uint8_t attributes = 0;
    exists_ =
        platform::find_first(name, platform::attr_hidden | platform::attr_system, attributes) == 0;
    if (exists_ && (attributes & platform::attr_read_only))
        fail_dos(platform::dos_access_denied, "Cannot create file", name);
    const uint16_t err = platform::create_file(scratch_, handle_);
    if (err) fail_dos(err, "Cannot create file", name);
}

// A full disk has no room for a second copy, but an existing file's own
// clusters may hold the new text: a short file (all of it still in the
// buffer) is written over the old one there, as before scratch files.
bool OutputFile::write_in_place() {
    if (flushed_ || !exists_) return false;
    platform::Handle h = 0;
    if (platform::open_file(name_, platform::open_write, h)) return false;
    uint16_t done = 0;
    bool ok = platform::write_file(h, buffer_, used_, done) == 0 && done == used_;
    ok = ok && platform::write_file(h, buffer_, 0, done) == 0; // the end of the file here
    ok = platform::close_file(h) == 0 && ok;
    return ok;
}

void OutputFile::stop(uint16_t dos_code, const char* what) {
    // What was written is no use to anyone and would hold the space a full
    // disk needs; the old file is untouched. The failure is the one to report.
    (void)platform::close_file(handle_);
    const bool removed = platform::delete_file(scratch_) == 0;
    if (dos_code) fail_dos(dos_code, what, removed ? name_ : scratch_);
    fail(error_disk_full, "Disk full", removed ? name_ : scratch_);
}

void OutputFile::put(const char* text, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = text[i];
    }
}

void OutputFile::put(const char* text) {
    unsigned n = 0;
    while (text[n])
        ++n;
    put(text, n);
}

void OutputFile::flush() {
    if (used_ == 0) return;
    uint16_t done = 0;
    const uint16_t err = platform::write_file(handle_, buffer_, used_, done);
    if (!err && done != used_ && closing_ && write_in_place()) {
        (void)platform::close_file(handle_); // only the scratch file
        (void)platform::delete_file(scratch_);
        in_place_ = true;
    } else if (err || done != used_) {
        stop(err, "Cannot write file");
    }
    flushed_ = true;
    used_ = 0;
}

void OutputFile::close() {
    closing_ = true;
    flush();
    if (in_place_) return;
    uint16_t err = platform::close_file(handle_);
    if (err) stop(err, "Cannot close file");
    err = replace_file(scratch_, name_, backup_);
    if (err) {
        (void)platform::delete_file(scratch_); // the old file stays
        fail_dos(err, "Cannot replace file", name_);
    }
}

} // namespace kvx
