#include "shell/last_dir.hpp"

#include "platform/files.hpp"
#include "shell/errors.hpp"
#include "shell/file_output.hpp"

namespace kvx {

namespace {

const char last_dir_name[] = "LastDir.dat";

// The file holds one short line; a field that does not end within this
// many bytes is too long for a path anyway.
constexpr uint16_t read_limit = 256;

} // namespace

void write_last_dir(const PathString& directory) {
    OutputFile out(last_dir_name);
    out.put(directory.data, directory.len);
    out.line_end();
    out.close();
}

void read_last_dir(PathString& directory) {
    directory.clear();
    platform::Handle handle = 0;
    uint16_t err = platform::open_file(last_dir_name, platform::open_read, handle);
    if (err) fail_dos(err, "Cannot open file", last_dir_name);
    char text[read_limit];
    uint16_t n = 0;
    err = platform::read_file(handle, text, read_limit, n);
    if (err) fail_dos(err, "Cannot read file", last_dir_name);
    err = platform::close_file(handle);
    if (err) fail_dos(err, "Cannot close file", last_dir_name);

    for (uint16_t i = 0; i < n; ++i) {
        if (text[i] == 26) n = i; // Ctrl-Z ends the data
    }
    uint16_t p = 0;
    while (p < n && text[p] == ' ')
        ++p;
    if (p == n) fail(error_input_past_end, "Input past end of file", last_dir_name);

    const bool quoted = text[p] == '"';
    if (quoted) ++p;
    for (; p < n; ++p) {
        const char c = text[p];
        if (quoted ? c == '"' : (c == ',' || c == '\r')) break;
        if (!quoted && (c == '\t' || c == '\n')) continue;
        if (!directory.push(c)) fail(error_path_not_found, "Path too long", last_dir_name);
    }
}

} // namespace kvx
