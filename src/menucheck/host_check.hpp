// The checker on the host: menu files read from the host's folders (a
// switch item's menu found regardless of case, as DOS finds it), findings
// written as UTF-8 text or JSON, and the fixed copy written whole or not at
// all. Used by korvanix-check and by korvanix-sim --check.
#pragma once
#include <cstdio>
#include <string>

namespace kvx {

struct HostCheckOptions {
    bool strict = false;
    bool json = false;
    bool in_place = false;
    std::string fix;             // --fix OUT, "" for none
    std::string menu_dir;        // where switch items' menus are
    bool menu_dir_given = false; // else menu's own directory
    std::string menu;
};

// Checks options.menu and the menus it reaches; writes findings to out and
// failures of --fix to err. Returns the exit status: 0 no errors, 1 errors
// (or warnings when strict), 2 an unreadable menu or a failed fix.
[[nodiscard]] int run_host_check(const HostCheckOptions& options, std::FILE* out, std::FILE* err);

} // namespace kvx
