#include "scan_options.hpp"

#include "menucheck/menu_check.hpp"
#include "menuscan/scanner.hpp"
#include "text/letters.hpp"

namespace kvxscan {

namespace {

// "--name" on Linux as it is spelt; on DOS "/NAME" or "--NAME" in any case.
bool is(const char* word, const char* option, Spelling spelling) {
    if (spelling == Spelling::dos && word[0] == '/')
        ++word;
    else if (word[0] == '-' && word[1] == '-')
        word += 2;
    else
        return false;
    for (; *option; ++word, ++option)
        if ((spelling == Spelling::dos ? kvx::ascii_upper(*word) : *word) !=
            (spelling == Spelling::dos ? kvx::ascii_upper(*option) : *option))
            return false;
    return *word == 0;
}

bool number(const char* s, unsigned& value) {
    value = 0;
    if (!*s) return false;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9' || value > 99) return false;
        value = value * 10 + unsigned(*s - '0');
    }
    return true;
}

unsigned length(const char* s) {
    unsigned n = 0;
    while (s[n])
        ++n;
    return n;
}

} // namespace

ScanRequest parse_scan_options(const char* const* words, unsigned count, Spelling spelling,
                               ScanOptions& o, const char*& problem, const char*& culprit) {
    const bool dos = spelling == Spelling::dos;
    problem = nullptr;
    culprit = nullptr;
    auto bad = [&](const char* why, const char* word) {
        problem = why;
        culprit = word;
        return ScanRequest::bad;
    };
    for (unsigned i = 0; i < count; ++i) {
        const char* w = words[i];
        const char* value = i + 1 < count ? words[i + 1] : nullptr;
        if (is(w, "help", spelling) || (dos && w[0] == '/' && w[1] == '?' && !w[2]) ||
            (!dos && w[0] == '-' && w[1] == 'h' && !w[2]))
            return ScanRequest::help;
        if (is(w, "version", spelling)) return ScanRequest::version;
        if (is(w, "all", spelling)) {
            o.all = true;
        } else if (is(w, "update", spelling)) {
            o.update = true;
        } else if (is(w, "dry-run", spelling)) {
            o.dry_run = true;
        } else if (is(w, "force", spelling)) {
            o.force = true;
        } else if (is(w, "out", spelling) || is(w, "name", spelling) || is(w, "title", spelling) ||
                   is(w, "depth", spelling) || (!dos && is(w, "drive", spelling))) {
            if (!value) return bad("needs a value", w);
            ++i;
            if (is(w, "out", spelling)) {
                o.out = value;
            } else if (is(w, "name", spelling)) {
                if (!kvx::valid_dos_name(value, length(value)))
                    return bad("is not an 8.3 file name (such as MENU.DAT)", value);
                o.name = value;
            } else if (is(w, "title", spelling)) {
                o.title = value;
            } else if (is(w, "depth", spelling)) {
                if (!number(value, o.depth) || o.depth > kvx::max_scan_depth)
                    return bad("--depth takes a number from 0 to 6", value);
            } else {
                const bool letter =
                    (kvx::ascii_upper(value[0]) >= 'A' && kvx::ascii_upper(value[0]) <= 'Z');
                if (!letter || value[1] != '=' || !value[2])
                    return bad("--drive expects L=HOSTDIR", value);
                if (o.drive_count == max_drives) return bad("too many --drive options", value);
                o.drives[o.drive_count++] = value;
            }
        } else if ((dos && w[0] == '/') || (w[0] == '-' && w[1] != 0)) {
            return bad("is not an option of the scanner", w);
        } else if (o.folder_count == max_folders) {
            return bad("more than 8 folders", w);
        } else {
            o.folders[o.folder_count++] = w;
        }
    }
    if (o.folder_count == 0) return bad("no folder named", nullptr);
    return ScanRequest::scan;
}

} // namespace kvxscan
