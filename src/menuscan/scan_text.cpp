#include "menuscan/scan_text.hpp"

namespace kvx {

namespace {

std::string count(unsigned long n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

} // namespace

std::string scan_menu_line(const char* file, unsigned programs, unsigned links) {
    return std::string(file) + ": " + count(programs + links, "item") + ": " +
           count(programs, "program") + ", " + count(links, "switch item");
}

std::string scan_summary_line(const ScanResult& r, bool dry_run) {
    std::string s = count(r.folders, "folder") + ", " + count(r.programs, "program") + ", " +
                    count(r.menus, "menu") + " " +
                    (r.status == 2 ? "made, nothing written"
                     : dry_run     ? "shown, nothing written"
                                   : "written");
    if (r.dropped) s += ", " + count(r.dropped, "item") + " dropped";
    if (r.warnings) s += ", " + count(r.warnings, "warning");
    return s;
}

} // namespace kvx
