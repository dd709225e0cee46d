#include "menuscan/posix_folders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "menucheck/menu_check.hpp"
#include "menuscan/scan_rules.hpp"
#include "platform/dos_numbers.hpp"
#include "text/letters.hpp"

namespace kvx {

namespace {

std::string real(const std::string& path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

uint16_t dos_error(int e) {
    return e == ENOENT ? platform::dos_path_not_found : platform::dos_access_denied;
}

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        c = ascii_upper(c);
    return u;
}

std::string dos_parent(const std::string& path) {
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos || path.size() == 3) return "";
    return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

} // namespace

bool PosixFolders::map_drive(char letter, const std::string& host_dir) {
    struct stat st;
    const std::string r = real(host_dir);
    if (r.empty() || ::stat(r.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    const char d = ascii_upper(letter);
    drives_[d] = r;
    const std::string root = std::string(1, d) + ":\\";
    host_[root] = r;
    id_[root] = {st.st_dev, st.st_ino};
    return true;
}

bool PosixFolders::dos_path(const std::string& host_path, std::string& dos, std::string& error) {
    struct stat st;
    if (::stat(host_path.c_str(), &st) != 0) {
        error = host_path + ": no such folder";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = host_path + ": a file, not a folder";
        return false;
    }
    const std::string r = real(host_path);
    for (const auto& d : drives_) {
        const std::string& root = d.second;
        if (r != root && r.compare(0, root.size() + 1, root + "/") != 0 && root != "/") continue;
        std::string rest = r.substr(root == "/" ? 1 : root.size());
        dos = std::string(1, d.first) + ":";
        std::string host = root;
        size_t at = 0;
        while (at < rest.size()) {
            while (at < rest.size() && rest[at] == '/')
                ++at;
            const size_t end = rest.find('/', at);
            const std::string part = rest.substr(at, end == std::string::npos ? end : end - at);
            at = end == std::string::npos ? rest.size() : end;
            if (part.empty()) continue;
            if (!valid_dos_name(part.c_str(), static_cast<unsigned>(part.size()))) {
                error = host_path + ": \"" + part + "\" is not an 8.3 name; DOS cannot see it";
                return false;
            }
            dos += "\\" + upper(part);
            host += (host == "/" ? "" : "/") + part;
            host_[dos] = host;
            struct stat ps;
            if (::stat(host.c_str(), &ps) == 0) id_[dos] = {ps.st_dev, ps.st_ino};
        }
        if (dos.size() == 2) dos += "\\";
        return true;
    }
    std::string known;
    for (const auto& d : drives_)
        known += std::string(known.empty() ? "" : ", ") + d.first + ": is " + d.second;
    error = host_path + ": outside every mapped drive (" + known + "); map one with --drive L=DIR";
    return false;
}

std::string PosixFolders::host_of(const std::string& dos) const {
    auto found = host_.find(upper(dos));
    return found == host_.end() ? std::string() : found->second;
}

uint16_t PosixFolders::list(const char* folder, FolderVisitor& visitor) {
    const std::string dos = upper(folder);
    const std::string host = host_of(dos);
    if (host.empty()) return platform::dos_path_not_found;
    DIR* d = opendir(host.c_str());
    if (!d) return dos_error(errno);
    // Sorted, so that a scan gives the same menus whatever order the host
    // file system lists in.
    std::vector<std::pair<std::string, unsigned char>> names;
    while (dirent* e = readdir(d))
        names.emplace_back(e->d_name, e->d_type);
    closedir(d);
    std::sort(names.begin(), names.end());
    const std::string base = dos.back() == '\\' ? dos : dos + "\\";
    for (const auto& entry : names) {
        const std::string& name = entry.first;
        if (name[0] == '.') continue; // ".", ".." and the host's hidden files
        const std::string path = host + "/" + name;
        // The type from the listing where the host gives it; the size
        // only of programs, the one thing the rules weigh.
        struct stat st;
        st.st_size = 0;
        st.st_mode = entry.second == DT_DIR ? S_IFDIR : entry.second == DT_REG ? S_IFREG : 0;
        const bool program = program_role(name.c_str()) != ProgramRole::none;
        if ((st.st_mode == 0 || program || S_ISDIR(st.st_mode)) && ::stat(path.c_str(), &st) != 0)
            continue; // a dangling link
        if (!valid_dos_name(name.c_str(), static_cast<unsigned>(name.size()))) {
            // Said of folders and programs; other files are not missed.
            if (program || S_ISDIR(st.st_mode))
                visitor.skipped((base + name).c_str(),
                                "not an 8.3 name: DOS cannot see it; left out");
            continue;
        }
        const std::string child = base + upper(name);
        const bool folder_entry = S_ISDIR(st.st_mode);
        if (folder_entry) {
            // A link back to this folder or one above would go round for ever.
            bool loop = false;
            for (std::string up = dos; !up.empty() && !loop; up = dos_parent(up)) {
                auto id = id_.find(up);
                loop = id != id_.end() && id->second == std::make_pair(st.st_dev, st.st_ino);
            }
            if (loop) {
                visitor.skipped(child.c_str(), "a link back to a folder above it; left out");
                continue;
            }
            host_[child] = path;
            id_[child] = {st.st_dev, st.st_ino};
        } else if (!S_ISREG(st.st_mode)) {
            continue;
        } else if (upper(name) == "FILE_ID.DIZ") {
            host_[child] = path; // the only file the scanner reads
        }
        const std::string shown = upper(name);
        visitor.entry(
            FolderEntry{shown.c_str(), folder_entry,
                        static_cast<uint32_t>(st.st_size > 0xFFFFFFFF ? 0xFFFFFFFF : st.st_size)});
    }
    return 0;
}

uint16_t PosixFolders::read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                                 uint16_t& got) {
    got = 0;
    const std::string host = host_of(path);
    if (host.empty()) return platform::dos_file_not_found;
    const int fd = ::open(host.c_str(), O_RDONLY);
    if (fd < 0) return platform::dos_access_denied;
    const ssize_t n = ::read(fd, buffer, capacity);
    ::close(fd);
    if (n < 0) return platform::dos_access_denied;
    got = static_cast<uint16_t>(n);
    return 0;
}

} // namespace kvx
