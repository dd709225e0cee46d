// What the scanner did, in the words korvanix-scan prints and the studio
// shows: one line per menu of the set and the closing count.
#pragma once
#include <string>

#include "menuscan/scanner.hpp"

namespace kvx {

// "SIERRA.DAT: 3 items: 2 programs, 1 switch item"
std::string scan_menu_line(const char* file, unsigned programs, unsigned links);
// "8 folders, 5 programs, 2 menus written", with the items dropped and the
// warnings when there are any.
std::string scan_summary_line(const ScanResult& r, bool dry_run);

} // namespace kvx
