#include "shell/file_output.hpp"

#include "shell/errors.hpp"

namespace kvx {

OutputFile::OutputFile(const char* name) : name_(name) {
    const uint16_t err = platform::create_file(name, handle_);
    if (err) fail_dos(err, "Cannot create file", name);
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
    if (err || done != used_) {
        // The file was created or emptied here; a part of it is no use to
        // anyone and would hold the space a full disk needs. The write's
        // failure is the one to report.
        (void)platform::close_file(handle_);
        const bool removed = platform::delete_file(name_) == 0;
        if (err)
            fail_dos(err, removed ? "Cannot write file" : "Cannot write (and cannot remove) file",
                     name_);
        fail(error_disk_full, removed ? "Disk full" : "Disk full (and cannot remove)", name_);
    }
    used_ = 0;
}

void OutputFile::close() {
    flush();
    const uint16_t err = platform::close_file(handle_);
    if (err) fail_dos(err, "Cannot close file", name_);
}

} // namespace kvx
