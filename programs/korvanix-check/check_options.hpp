// The options of the menu checker, parsed once for both its targets. They
// are spelt as each system's users expect: on DOS /STRICT and /FIX OUT in
// any case (with /? and --HELP, /VERSION or --VERSION); on Linux --strict, --fix OUT,
// --in-place, --json and --menu-dir DIR (with --help, -h, /?, --version).
// Portable: no heap, so KVXCHECK.COM parses with it too.
#pragma once

namespace kvxcheck {

enum class Spelling { dos, posix }; // KVXCHECK, korvanix-check

struct CheckOptions {
    bool strict = false;
    bool json = false;              // Linux only
    bool in_place = false;          // Linux only
    const char* fix = nullptr;      // OUT of --fix or /FIX
    const char* menu_dir = nullptr; // Linux only; null: the menu file's directory
    const char* menu = nullptr;
};

// What the words ask for. The errors name what is wrong; culprit is the
// word at fault for unknown_option.
enum class CheckRequest {
    check,
    help,
    version,
    unknown_option,    // also an option whose value is missing
    second_menu,       // more than one menu file named
    no_menu,           // no menu file named
    fix_with_in_place, // --fix and --in-place together, or --fix - on Linux
};

CheckRequest parse_check_options(const char* const* words, unsigned count, Spelling spelling,
                                 CheckOptions& options, const char*& culprit);

} // namespace kvxcheck
