#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "shell/shell.hpp"

namespace kvx {

namespace {
constexpr unsigned prog_length = 65;
} // namespace

// DOS 3.0 and later put the full name of the loaded program behind the
// environment strings: the list, its closing zero, a word (the string
// count), then the name.
void progpath(char* out, unsigned capacity) {
    char prog[prog_length + 1];
    for (unsigned i = 0; i < prog_length; ++i)
        prog[i] = ' ';
    prog[prog_length] = 0;

    const uint16_t seg = platform::peekw(platform::psp_segment(), platform::psp_environment);
    uint16_t off = 0;
    for (;;) {
        while (off < platform::environment_limit && platform::peek(seg, off) != 0)
            ++off;
        ++off; // the string's zero
        if (off >= platform::environment_limit || platform::peek(seg, off) == 0) break;
    }
    off = static_cast<uint16_t>(off + 1 + 2); // the list's zero, then the count

    // PROG holds 65 characters; a longer name is cut there.
    for (unsigned i = 0; i < prog_length; ++i) {
        const uint8_t c = platform::peek(seg, static_cast<uint16_t>(off + i));
        if (c == 0) break;
        prog[i] = static_cast<char>(c);
    }

    unsigned l = prog_length;
    while (l > 0 && prog[l - 1] != '\\')
        --l;

    // The first L characters end on the backslash, so the blanks that pad
    // PROG never reach the result.
    if (capacity == 0) return;
    unsigned n = l < capacity - 1 ? l : capacity - 1;
    for (unsigned i = 0; i < n; ++i)
        out[i] = prog[i];
    out[n] = 0;
}

void program_directory(PathString& out) {
    char path[PathString::capacity + 1];
    progpath(path, sizeof path);
    out.assign(path);
    while (!out.empty() && out[out.len - 1u] == '\\')
        out.truncate(out.len - 1u);
}

} // namespace kvx
