// The scanner on a folder dropped into the page: the browser's paths are
// placed under a DOS folder and seen as korvanix-scan's host folders are
// (sorted, hidden names and names DOS cannot see left out), so both make
// the same menus of the same folder.
#include <algorithm>

#include "menucheck/menu_check.hpp"
#include "menucheck/report_text.hpp"
#include "menuscan/memory_folders.hpp"
#include "menuscan/scan_rules.hpp"
#include "menuscan/scan_text.hpp"
#include "menuscan/scanner.hpp"
#include "studio.hpp"
#include "text/letters.hpp"

namespace studio {

namespace {

struct Dropped {
    std::vector<std::string> names; // the path's names, the dropped folder first
    bool folder;
    uint32_t size;
    std::string head;
};

std::vector<Dropped> dropped;

std::string upper(std::string s) {
    for (char& c : s)
        c = kvx::ascii_upper(c);
    return s;
}

bool dos_name(const std::string& name) {
    return kvx::valid_dos_name(name.c_str(), static_cast<unsigned>(name.size()));
}

// "c:\games\" as "C:\GAMES"; false when it is not a folder of a DOS drive.
bool dos_folder(std::string text, std::string& folder) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\\'))
        text.pop_back();
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    if (text.size() < 2 || text[1] != ':') return false;
    const char drive = kvx::ascii_upper(text[0]);
    if (drive < 'A' || drive > 'Z') return false;
    folder = std::string(1, drive) + ":";
    if (text.size() == 2) {
        folder += "\\";
        return true;
    }
    if (text[2] != '\\') return false;
    size_t at = 3;
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\\', at), text.size());
        const std::string name = text.substr(at, end - at);
        if (!dos_name(name)) return false;
        folder += "\\" + upper(name);
        at = end + 1;
    }
    return true;
}

struct Lines : kvx::ScanReport {
    std::vector<std::string>& lines;
    explicit Lines(std::vector<std::string>& l) : lines(l) {}
    void finding(const kvx::Finding& f) override {
        kvx::FindingText t;
        kvx::format_finding(f, t);
        lines.push_back(kvx::to_utf8(t.c_str()));
    }
    void menu(const char* file, unsigned programs, unsigned links) override {
        lines.push_back(kvx::scan_menu_line(file, programs, links));
    }
};

const char not_seen[] = "not an 8.3 name: DOS cannot see it; left out";

} // namespace

void clear_dropped() {
    dropped.clear();
}

int32_t add_dropped(const std::string& path, bool folder, uint32_t size, const uint8_t* head,
                    uint32_t head_length, std::string& message) {
    if (!head && head_length) {
        message = "the file's bytes are at a null pointer";
        return bad_argument;
    }
    Dropped d{{},
              folder,
              size,
              head ? std::string(reinterpret_cast<const char*>(head), head_length) : ""};
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        d.names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    for (const std::string& name : d.names) {
        if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            message = "\"" + path + "\" is not a path inside the dropped folder";
            return bad_argument;
        }
    }
    if (!dropped.empty() && dropped.front().names[0] != d.names[0]) {
        message = "the entries come from two folders, \"" + dropped.front().names[0] + "\" and \"" +
                  d.names[0] + "\": drop one folder at a time";
        return bad_argument;
    }
    dropped.push_back(std::move(d));
    return 0;
}

int32_t scan_dropped(const std::string& place, ScanSet& out, std::string& message) {
    out = ScanSet();
    if (dropped.empty()) {
        message = "nothing was dropped: drop a folder of DOS programs";
        return bad_argument;
    }
    const std::string& root = dropped.front().names[0];
    const bool given = place.find_first_not_of(' ') != std::string::npos;
    if (!given && !dos_name(root)) {
        message = "the folder's name \"" + root +
                  "\" is not an 8.3 name, so DOS cannot see it: say where the folder is on the DOS "
                  "drive, such as C:\\GAMES";
        return bad_name;
    }
    if (!dos_folder(given ? place : "C:\\" + root, out.place)) {
        message = "\"" + place +
                  "\" is not a DOS folder: a drive letter, a colon and 8.3 names after "
                  "backslashes, such as C:\\GAMES";
        return bad_name;
    }
    // The order korvanix-scan lists a host folder in: by name, byte for byte.
    std::vector<const Dropped*> order;
    for (const Dropped& d : dropped)
        order.push_back(&d);
    std::stable_sort(order.begin(), order.end(),
                     [](const Dropped* a, const Dropped* b) { return a->names < b->names; });
    kvx::MemoryFolders tree;
    tree.add_folder(out.place);
    const std::string base = out.place.back() == '\\' ? out.place : out.place + "\\";
    for (const Dropped* d : order) {
        std::string path = base;
        for (size_t i = 1; i < d->names.size(); ++i) {
            const std::string& name = d->names[i];
            const bool last = i + 1 == d->names.size();
            if (name[0] == '.') break; // the host's hidden files
            if (!dos_name(name)) {
                // Said of folders and programs, as korvanix-scan says it.
                if (!last || d->folder || kvx::program_role(name.c_str()) != kvx::ProgramRole::none)
                    tree.leave_out(path + name, not_seen);
                break;
            }
            path += upper(name);
            if (!last) {
                path += "\\";
            } else if (d->folder) {
                tree.add_folder(path);
            } else {
                tree.add_file(path, d->size, upper(name) == "FILE_ID.DIZ" ? d->head : "");
            }
        }
    }
    const char* folders[] = {out.place.c_str()};
    kvx::ScanOptions options;
    options.folders = folders;
    options.folder_count = 1;
    kvx::MemoryStore store;
    Lines lines(out.lines);
    const kvx::ScanResult r = kvx::scan_collection(tree, store, lines, options);
    out.lines.push_back(kvx::scan_summary_line(r, false));
    out.status = r.status;
    for (const auto& f : store.files)
        out.files.emplace_back(f.first, f.second);
    return r.status;
}

} // namespace studio
