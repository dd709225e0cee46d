#include "shell/environment.hpp"

#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "shell/errors.hpp"

namespace kvx {

// The scan stops at platform::environment_limit even if the block is
// damaged and has no end mark.
bool environment_value(const char* name, PathString& value) {
    value.clear();
    const uint16_t seg = platform::peekw(platform::psp_segment(), platform::psp_environment);
    uint16_t off = 0;
    while (off < platform::environment_limit && platform::peek(seg, off) != 0) {
        // Compare "name=" with the start of this string.
        uint16_t p = off;
        unsigned i = 0;
        while (name[i] && p < platform::environment_limit &&
               platform::peek(seg, p) == static_cast<uint8_t>(name[i])) {
            ++i;
            ++p;
        }
        const bool match =
            name[i] == 0 && p < platform::environment_limit && platform::peek(seg, p) == '=';
        if (match) ++p;
        while (p < platform::environment_limit) {
            const uint8_t c = platform::peek(seg, p);
            if (c == 0) break;
            if (match) value.push(static_cast<char>(c));
            ++p;
        }
        if (match) {
            if (value.overflowed) fail(error_path_not_found, "Environment value too long", name);
            return !value.empty();
        }
        off = static_cast<uint16_t>(p + 1);
    }
    return false;
}

bool directory_value(const char* name, PathString& value) {
    if (!environment_value(name, value)) return false;
    while (value.len > 1 && value[value.len - 1u] == '\\' && !(value.len == 3 && value[1] == ':'))
        value.truncate(value.len - 1u);
    if (value.len == 2 && value[1] == ':') {
        char path[platform::current_dir_bytes];
        const uint8_t drive = static_cast<uint8_t>((value[0] | 0x20) - 'a' + 1);
        // An unknown drive stays as written: making it current then fails
        // with DOS's own error.
        if (platform::get_current_dir(drive, path) == 0) {
            value.push('\\');
            value.append(path);
        }
    }
    return true;
}

} // namespace kvx
