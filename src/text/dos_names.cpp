#include "text/dos_names.hpp"

#include "text/letters.hpp"

namespace kvx {

bool dos_name_char(uint8_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80)
        return true;
    static const char others[] = "$#@()!%{}`~_-'&^";
    for (const char* p = others; *p; ++p)
        if (c == static_cast<uint8_t>(*p)) return true;
    return false;
}

NameCut cut_dos_name(const char* name, unsigned n, ShortName& out) {
    ShortName cut;
    unsigned base = 0, extension = 0, kept = 0;
    bool dot = false;
    out = ShortName();
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(name[i]);
        if (c == '.') {
            if (dot) return NameCut::refused;
            dot = true;
            continue;
        }
        if (!dos_name_char(c)) return NameCut::refused;
        unsigned& part = dot ? extension : base;
        if (part++ >= (dot ? 3u : 8u)) continue;
        if (dot && extension == 1) cut.text[cut.length++] = '.';
        cut.text[cut.length++] = ascii_upper(static_cast<char>(c));
        ++kept;
    }
    if (base == 0) return NameCut::refused;
    out = cut;
    return kept == base + extension ? NameCut::same : NameCut::cut;
}

bool stored_dos_name(const char* name, unsigned n, ShortName& out) {
    if (n > 0 && name[n - 1] == '.') {
        out = ShortName();
        return false;
    }
    return cut_dos_name(name, n, out) == NameCut::same;
}

const char* dos_device_name(const char* name, unsigned n) {
    static const char* const devices[] = {"CON", "NUL", "AUX", "PRN", "CLOCK$"};
    unsigned base = 0;
    // A zero byte ends the name, as DOS reads it.
    while (base < n && name[base] != '.' && name[base] != 0)
        ++base;
    // DOS cuts the base to 8 before it looks the device up.
    if (base > 8) return nullptr;
    char upper[9] = {};
    for (unsigned i = 0; i < base; ++i)
        upper[i] = ascii_upper(name[i]);
    for (const char* d : devices) {
        unsigned i = 0;
        while (i < base && d[i] != 0 && d[i] == upper[i])
            ++i;
        if (i == base && d[i] == 0) return d;
    }
    static const char* const numbered[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                           "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                           "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (base == 4)
        for (const char* d : numbered)
            if (d[0] == upper[0] && d[1] == upper[1] && d[2] == upper[2] && d[3] == upper[3])
                return d;
    return nullptr;
}

unsigned dos_base_name(const char* path, unsigned n) {
    unsigned base = 0;
    for (unsigned i = 0; i < n; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') base = i + 1;
    return base;
}

} // namespace kvx
