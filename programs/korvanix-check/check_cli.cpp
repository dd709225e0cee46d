// korvanix-check on Linux: its usage and messages around the options and
// the host checker.
#include "check_cli.hpp"

#include <string>

#include "check_options.hpp"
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
    "  --menu-dir DIR  the menu directory: a MENUFILE without a directory is read from it, and\n"
    "                  switch items' menus are looked for in it (default: MENUFILE's directory)\n"
    "  --help, --version\n"
    "Exit status: 0 no errors, 1 errors (or warnings with --strict), 2 bad usage or unreadable "
    "file.\n";

} // namespace

int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    kvxcheck::CheckOptions parsed;
    const char* culprit = nullptr;
    switch (kvxcheck::parse_check_options(argv + 1, argc > 1 ? unsigned(argc - 1) : 0u,
                                          kvxcheck::Spelling::posix, parsed, culprit)) {
    case kvxcheck::CheckRequest::help:
        std::fputs(usage, out);
        return 0;
    case kvxcheck::CheckRequest::version:
        std::fputs("korvanix-check " KVX_VERSION "\n", out);
        return 0;
    case kvxcheck::CheckRequest::unknown_option:
        std::fprintf(err, "korvanix-check: unknown option %s\n%s", culprit, usage);
        return 2;
    case kvxcheck::CheckRequest::second_menu:
        std::fprintf(err, "korvanix-check: more than one menu file\n%s", usage);
        return 2;
    case kvxcheck::CheckRequest::no_menu:
        std::fprintf(err, "korvanix-check: no menu file named\n%s", usage);
        return 2;
    case kvxcheck::CheckRequest::fix_with_in_place:
        std::fprintf(err, "korvanix-check: --fix and --in-place exclude each other\n%s", usage);
        return 2;
    case kvxcheck::CheckRequest::check:
        break;
    }
    kvx::HostCheckOptions o;
    o.strict = parsed.strict;
    o.json = parsed.json;
    o.in_place = parsed.in_place;
    o.fix = parsed.fix ? parsed.fix : "";
    o.menu_dir_given = parsed.menu_dir != nullptr;
    o.menu_dir = parsed.menu_dir ? parsed.menu_dir : "";
    o.menu = parsed.menu;
    return kvx::run_host_check(o, out, err);
}

} // namespace kvxtool
