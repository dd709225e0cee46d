// DOS path names over host folders.
#include "dos_paths.hpp"
#include "text/dos_names.hpp"
#include "text/letters.hpp"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

namespace sim {

namespace {

bool wild_char(uint8_t c) {
    return c == '*' || c == '?';
}

uint8_t upper(uint8_t c) {
    return uint8_t(kvx::ascii_upper(char(c)));
}

// raw is one component with letters already in upper case. Returns 0 and
// its 8.3 form, or an error.
uint16_t shorten(const std::string& raw, bool last, std::string& out, bool& wild) {
    wild = false;
    size_t dot = raw.find('.');
    std::string name = raw.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : raw.substr(dot + 1);
    if (ext.find('.') != std::string::npos || name.empty())
        return last ? platform::dos_file_not_found : platform::dos_path_not_found;
    bool allow_wild = last;
    for (char c : name + ext) {
        if (wild_char(uint8_t(c))) {
            if (!allow_wild) return platform::dos_path_not_found;
            wild = true;
        } else if (!kvx::dos_name_char(uint8_t(c))) {
            return platform::dos_path_not_found;
        }
    }
    if (name.size() > 8) name.resize(8);
    if (ext.size() > 3) ext.resize(3);
    out = ext.empty() ? name : name + "." + ext;
    return 0;
}

// The 11-character FCB form: name and extension blank-padded, "*" filling
// the rest of its field with "?".
std::string fcb_form(const std::string& s) {
    if (s == "." || s == "..") return s + std::string(11 - s.size(), ' ');
    size_t dot = s.find('.');
    std::string parts[2] = {s.substr(0, dot), dot == std::string::npos ? "" : s.substr(dot + 1)};
    std::string out;
    for (int i = 0; i < 2; ++i) {
        size_t width = i == 0 ? 8 : 3;
        std::string f;
        for (char c : parts[i]) {
            if (f.size() >= width) break;
            if (c == '*') {
                f.append(width - f.size(), '?');
                break;
            }
            f += c;
        }
        f.resize(width, ' ');
        out += f;
    }
    return out;
}

} // namespace

std::string DosPath::joined() const {
    std::string s;
    for (const std::string& p : parts) {
        if (!s.empty()) s += '\\';
        s += p;
    }
    return s;
}

uint16_t parse_dos_path(const Machine& m, const char* path, DosPath& out) {
    out = DosPath{};
    if (!path || !*path) return platform::dos_path_not_found;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(path);
    out.drive = m.current_drive;
    if (p[0] && p[1] == ':') {
        out.drive = char(upper(p[0]));
        p += 2;
    }
    if (!m.host_root.count(out.drive)) return platform::dos_path_not_found;
    if (uint16_t e = drive_critical_error(m, out.drive)) return e;

    out.drive_only = *p == 0;
    std::vector<std::string> raw;
    std::string cur;
    bool absolute = *p == '\\' || *p == '/';
    for (; *p; ++p) {
        uint8_t c = *p;
        if (c == '\\' || c == '/') {
            raw.push_back(cur);
            cur.clear();
        } else if (c == ' ') {
            continue; // DOS drops blanks inside a name
        } else if (c < 0x20 || strchr("\"+,;:<=>[]|", c)) {
            return platform::dos_path_not_found;
        } else {
            cur += char(upper(c));
        }
    }
    raw.push_back(cur);
    out.trailing_backslash = raw.size() > 1 && raw.back().empty();

    if (!absolute) {
        auto it = m.current.find(out.drive);
        std::string base = it == m.current.end() ? "" : it->second;
        size_t start = 0;
        while (start < base.size()) {
            size_t end = base.find('\\', start);
            if (end == std::string::npos) end = base.size();
            out.parts.push_back(base.substr(start, end - start));
            start = end + 1;
        }
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const std::string& r = raw[i];
        bool last = i + 1 == raw.size();
        if (r.empty() || r == ".") continue;
        if (r.find_first_not_of('.') == std::string::npos) { // "..", and "..." alike
            if (!out.parts.empty()) out.parts.pop_back();
            continue;
        }
        std::string part;
        bool wild = false;
        if (uint16_t e = shorten(r, last, part, wild)) return e;
        out.wildcard = wild;
        out.parts.push_back(part);
    }
    return 0;
}

std::string dos_name_of(const std::string& host_name) {
    kvx::ShortName dos;
    if (host_name.empty() || host_name[0] == '.' ||
        !kvx::stored_dos_name(host_name.data(), unsigned(host_name.size()), dos))
        return "";
    return dos.text;
}

std::vector<std::pair<std::string, std::string>> host_listing(const std::string& host_dir,
                                                              std::set<std::string>* unseen) {
    std::vector<std::pair<std::string, std::string>> entries;
    DIR* d = opendir(host_dir.c_str());
    if (!d) return entries;
    while (dirent* e = readdir(d)) {
        std::string dos = dos_name_of(e->d_name);
        if (!dos.empty())
            entries.emplace_back(dos, e->d_name);
        else if (unseen && e->d_name[0] != '.')
            unseen->insert(host_dir + "/" + e->d_name);
    }
    closedir(d);
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool host_entry(const std::string& host_dir, const std::string& name, std::string& host_name,
                std::set<std::string>* unseen) {
    bool found = false;
    for (const auto& [dos, host] : host_listing(host_dir, unseen)) {
        if (dos != name) continue;
        if (host == name) {
            host_name = host;
            return true;
        }
        if (!found) host_name = host;
        found = true;
    }
    return found;
}

bool is_host_directory(const std::string& host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_directory(const Machine& m, const DosPath& path, size_t n, std::string& host) {
    auto root = m.host_root.find(path.drive);
    if (root == m.host_root.end()) return false;
    host = root->second;
    for (size_t i = 0; i < n && i < path.parts.size(); ++i) {
        std::string name;
        if (!host_entry(host, path.parts[i], name, &m.unseen_host_files)) return false;
        host += "/" + name;
        if (!is_host_directory(host)) return false;
    }
    return true;
}

bool dos_name_matches(const std::string& pattern, const std::string& name) {
    std::string p = fcb_form(pattern), n = fcb_form(name);
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

} // namespace sim
