// SETENV.COM: "SETENV Name=value" puts a variable into the command
// interpreter's environment with its name as written. SET upper-cases the
// name in both emulators' interpreters, so a mixed-case name needs this.
// "SETENV Name=" removes it. The block keeps its size: a full one fails.
#include <stdint.h>

#include "platform/memory.hpp"
#include "platform/process.hpp"

namespace {

constexpr uint16_t psp_parent = 0x16;
char block[4096];
char out[4096];

} // namespace

extern "C" void program_main() {
    const uint16_t psp = platform::psp_segment();
    char tail[128] = {};
    unsigned length = platform::peek(psp, platform::psp_tail_length);
    if (length > 126) length = 126;
    platform::far_read(psp, platform::psp_tail, tail, static_cast<uint16_t>(length));
    unsigned start = 0;
    while (start < length && tail[start] == ' ')
        ++start;
    const char* entry = tail + start;
    unsigned entry_len = length - start;
    unsigned name_len = 0;
    while (name_len < entry_len && entry[name_len] != '=')
        ++name_len;
    if (name_len == 0 || name_len == entry_len) platform::fatal(1, "usage: SETENV Name=value");

    const uint16_t parent = platform::peekw(psp, psp_parent);
    const uint16_t env = platform::peekw(parent, platform::psp_environment);
    // The block's size from its memory control block, in paragraphs.
    uint32_t size = uint32_t(platform::peekw(static_cast<uint16_t>(env - 1), 3)) * 16;
    if (size > sizeof block) size = sizeof block;
    platform::far_read(env, 0, block, static_cast<uint16_t>(size));

    unsigned o = 0, p = 0;
    while (p < size && block[p] != 0) {
        unsigned q = p;
        while (q < size && block[q] != 0)
            ++q;
        const bool same = q - p > name_len && block[p + name_len] == '=' &&
                          __builtin_memcmp(block + p, entry, name_len) == 0;
        if (!same)
            for (unsigned k = p; k <= q && k < size; ++k)
                out[o++] = block[k];
        p = q + 1;
    }
    if (entry_len > name_len + 1) {
        for (unsigned k = 0; k < entry_len; ++k)
            out[o++] = entry[k];
        out[o++] = 0;
    }
    out[o++] = 0;
    // What follows the list (a count and a program name) stays after it.
    ++p;
    if (p + 2 <= size && block[p] == 1 && block[p + 1] == 0) {
        unsigned q = p + 2;
        while (q < size && block[q] != 0)
            ++q;
        for (unsigned k = p; k <= q && k < size; ++k)
            out[o++] = block[k];
    }
    if (o > size) platform::fatal(8, "environment full");
    platform::far_write(env, 0, out, static_cast<uint16_t>(o));
    platform::end_program(platform::EndKind::launch, 0);
}
