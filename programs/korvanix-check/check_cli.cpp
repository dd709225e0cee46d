// korvanix-check on Linux: its options, around the host checker.
#include "check_cli.hpp"

#include <string>

#include "menucheck/host_check.hpp"

namespace kvxtool {

namespace {

const char usage[] =
    "Usage: korvanix-check [--strict] [--fix OUT | --in-place] [--json] [--menu-dir DIR] MENUFILE\n"
    "Checks a menu file, and the menus its switch items reach, the way the program reads them.\n"
    "  --strict        exit status 1 for warnings too\n"
    "  --fix OUT       write a copy the program reads as meant (CR LF, code page 437, quoted "
    "commas)\n"
    "  --in-place      replace MENUFILE by that copy (through a new file and a rename)\n"
    "  --json          findings as JSON\n"
    "  --menu-dir DIR  where switch items' menus are (default: MENUFILE's directory)\n"
    "Exit status: 0 no errors, 1 errors (or warnings with --strict), 2 bad usage or unreadable "
    "file.\n";

} // namespace

int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    kvx::HostCheckOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h" || a == "/?") {
            std::fputs(usage, out);
            return 0;
        }
        if (a == "--version") {
            std::fputs("korvanix-check " KVX_VERSION "\n", out);
            return 0;
        }
        if (a == "--strict") {
            o.strict = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--in-place") {
            o.in_place = true;
        } else if ((a == "--fix" || a == "--menu-dir") && i + 1 < argc) {
            (a == "--fix" ? o.fix : o.menu_dir) = argv[++i];
            o.menu_dir_given = o.menu_dir_given || a == "--menu-dir";
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(err, "korvanix-check: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else if (o.menu.empty()) {
            o.menu = a;
        } else {
            std::fprintf(err, "korvanix-check: more than one menu file\n%s", usage);
            return 2;
        }
    }
    if (o.menu.empty() || (o.in_place && !o.fix.empty()) || o.fix == "-") {
        std::fprintf(err, "korvanix-check: %s\n%s",
                     o.menu.empty() ? "no menu file named"
                                    : "--fix and --in-place exclude each other",
                     usage);
        return 2;
    }
    return kvx::run_host_check(o, out, err);
}

} // namespace kvxtool
