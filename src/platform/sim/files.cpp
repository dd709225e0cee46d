// DOS drives, directories and file handles of the simulated PC, kept in
// host folders. New entries get the upper-case DOS name on the host.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "dos_paths.hpp"
#include "machine.hpp"
#include "platform/files.hpp"
#include "platform/memory.hpp"

namespace sim {

namespace {

constexpr size_t handle_limit = 20; // the PSP's handle table
constexpr int standard_handles = 5;
constexpr int no_fd = -1;

OpenFile* file_of(Machine& m, platform::Handle h) {
    return h < m.handles.size() ? m.handles[h].get() : nullptr;
}

uint16_t host_error(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == EISDIR
               ? platform::dos_access_denied
               : platform::dos_path_not_found;
}

// DOS's read-only attribute, from the owner's write bit: the mode bits, not
// access(), so that a run as root sees it too.
bool host_read_only(const std::string& host_path) {
    struct stat st;
    return stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR);
}

int64_t file_size(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? int64_t(st.st_size) : 0;
}

constexpr uint32_t default_cluster_bytes = 2048;

int64_t clusters_of(Machine& m, char drive, int64_t bytes) {
    const int64_t unit =
        m.cluster_size.count(drive) ? m.cluster_size[drive] : default_cluster_bytes;
    return (bytes + unit - 1) / unit;
}

// Takes the clusters a file needs when it goes from old_size to new_size
// bytes from its drive's free space; a shrinking file gives them back.
void charge(Machine& m, char drive, int64_t old_size, int64_t new_size) {
    auto it = m.free_clusters.find(drive);
    if (it == m.free_clusters.end()) return;
    const int64_t growth = clusters_of(m, drive, new_size) - clusters_of(m, drive, old_size);
    it->second = std::max<int64_t>(0, it->second - growth);
}

// How long a file of size bytes may become with the drive's free clusters.
int64_t size_limit(Machine& m, char drive, int64_t size) {
    auto it = m.free_clusters.find(drive);
    if (it == m.free_clusters.end()) return INT64_MAX;
    const int64_t unit =
        m.cluster_size.count(drive) ? m.cluster_size[drive] : default_cluster_bytes;
    return (clusters_of(m, drive, size) + it->second) * unit;
}

// Handle numbers come from the lowest free slot; 0 when all are in use.
bool free_handle(Machine& m, platform::Handle& h) {
    for (size_t i = 0; i < handle_limit; ++i) {
        if (i == m.handles.size()) m.handles.emplace_back();
        if (!m.handles[i]) {
            h = platform::Handle(i);
            return true;
        }
    }
    return false;
}

// Resolves path to (host directory, DOS name, host name if it exists).
struct Target {
    DosPath path;
    std::string dir;       // host folder holding the entry
    std::string host_name; // "" when no entry has that name
    bool exists = false;
    bool is_dir = false;
    std::string host_path() const { return dir + "/" + host_name; }
};

uint16_t locate(Machine& m, const char* text, Target& t) {
    if (uint16_t e = parse_dos_path(m, text, t.path)) return e;
    if (t.path.parts.empty()) {
        t.exists = t.is_dir = true; // the root itself
        return 0;
    }
    if (!host_directory(m, t.path, t.path.parts.size() - 1, t.dir))
        return platform::dos_path_not_found;
    if (t.path.joined().size() > max_path_length) return platform::dos_path_not_found;
    if (!t.path.wildcard &&
        host_entry(t.dir, t.path.parts.back(), t.host_name, &m.unseen_host_files)) {
        t.exists = true;
        t.is_dir = is_host_directory(t.host_path());
    }
    return 0;
}

void console_write(Machine& m, const uint8_t* buf, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i) {
        char c = char(buf[i]);
        if (c == '\r') {
            m.cursor_col = 0;
        } else if (c == '\n') {
            int col = m.cursor_col; // line feed keeps the column
            teletype_newline(m);
            m.cursor_col = col;
        } else {
            teletype_text(m, &c, 1);
        }
    }
}

} // namespace

void fs_reset(Machine& m) {
    for (const auto& [letter, folder] : m.config.drives) {
        char drive = char(toupper(uint8_t(letter)));
        if (drive < 'A' || drive > 'Z')
            throw std::runtime_error(std::string("bad drive letter ") + letter);
        char resolved[PATH_MAX];
        if (!realpath(folder.c_str(), resolved) || !is_host_directory(resolved))
            throw std::runtime_error(std::string("drive ") + drive + ": host folder " + folder +
                                     " does not exist");
        m.host_root[drive] = resolved;
        m.current[drive] = "";
    }
    for (const auto& [letter, bytes] : m.config.cluster_bytes) {
        char drive = char(toupper(uint8_t(letter)));
        if (bytes == 0)
            throw std::runtime_error(std::string("drive ") + drive + ": cluster size 0");
        m.cluster_size[drive] = bytes;
    }
    for (const auto& [letter, bytes] : m.config.free_bytes) {
        char drive = char(toupper(uint8_t(letter)));
        if (m.host_root.count(drive)) {
            const uint32_t unit =
                m.cluster_size.count(drive) ? m.cluster_size[drive] : default_cluster_bytes;
            m.free_clusters[drive] = int64_t(std::min<uint64_t>(bytes / unit, INT64_MAX));
        }
    }
    if (!m.host_root.count(m.current_drive))
        throw std::runtime_error(std::string("current drive ") + m.current_drive +
                                 ": is not mapped");
    std::string start = std::string(1, m.current_drive) + ":" + m.config.directory;
    DosPath dir;
    std::string host;
    if (m.config.directory.empty() ||
        (m.config.directory[0] != '\\' && m.config.directory[0] != '/') ||
        parse_dos_path(m, start.c_str(), dir) || dir.wildcard ||
        !host_directory(m, dir, dir.parts.size(), host) ||
        dir.joined().size() > max_directory_length)
        throw std::runtime_error("start directory " + start + " does not exist");
    m.current[m.current_drive] = dir.joined();
    fs_close_all(m);
}

void fs_close_all(Machine& m) {
    for (auto& f : m.handles)
        if (f && f->fd != no_fd) close(f->fd);
    m.handles.clear();
    for (int i = 0; i < standard_handles; ++i) {
        m.handles.push_back(std::make_unique<OpenFile>());
        m.handles.back()->mode = platform::open_read_write;
    }
}

std::string fs_dos_folder(const Machine& m, const std::string& host_dir) {
    for (const auto& [drive, root] : m.host_root) {
        if (host_dir.compare(0, root.size(), root) != 0) continue;
        if (host_dir.size() > root.size() && host_dir[root.size()] != '/') continue;
        std::string dos = std::string(1, drive) + ":";
        size_t p = root.size();
        while (p < host_dir.size()) {
            size_t q = host_dir.find('/', p + 1);
            if (q == std::string::npos) q = host_dir.size();
            dos += "\\" + dos_name_of(host_dir.substr(p + 1, q - p - 1));
            p = q;
        }
        return dos.size() == 2 ? dos + "\\" : dos;
    }
    return "";
}

std::string host_path(const std::string& dos_path) {
    Machine& m = machine();
    Target t;
    if (locate(m, dos_path.c_str(), t) || !t.exists || t.path.wildcard) return "";
    return t.path.parts.empty() ? m.host_root[t.path.drive] : t.host_path();
}

std::string fs_current_path(const Machine& m, char drive) {
    auto it = m.current.find(drive);
    return std::string(1, drive) + ":\\" + (it == m.current.end() ? "" : it->second);
}

} // namespace sim

namespace platform {

using namespace sim;

uint8_t current_drive() {
    return uint8_t(machine().current_drive - 'A');
}

uint16_t get_current_dir(uint8_t drive, char* out) {
    Machine& m = machine();
    char letter = drive == 0 ? m.current_drive : char('A' + drive - 1);
    auto it = m.current.find(letter);
    if (drive > 26 || it == m.current.end()) return dos_invalid_drive;
    strcpy(out, it->second.c_str());
    return 0;
}

uint16_t change_dir(const char* path) {
    Machine& m = machine();
    DosPath p;
    std::string host;
    if (uint16_t e = parse_dos_path(m, path, p)) return e;
    // As in DOSBox: "C:" alone, or a trailing backslash below the root, fails.
    if (p.drive_only || (p.trailing_backslash && !p.parts.empty())) return dos_path_not_found;
    if (p.wildcard || p.joined().size() > max_directory_length ||
        !host_directory(m, p, p.parts.size(), host))
        return dos_path_not_found;
    m.current[p.drive] = p.joined();
    return 0;
}

uint16_t make_dir(const char* path) {
    Machine& m = machine();
    Target t;
    if (uint16_t e = locate(m, path, t)) return e;
    if (t.path.drive_only || t.path.trailing_backslash || t.path.wildcard ||
        t.path.joined().size() > max_directory_length)
        return dos_path_not_found;
    // An existing directory is "access denied"; a file in the way is not
    // told apart from a bad path.
    if (t.exists) return t.is_dir ? dos_access_denied : dos_path_not_found;
    if (mkdir((t.dir + "/" + t.path.parts.back()).c_str(), 0777) != 0) return host_error(errno);
    return 0;
}

uint16_t find_first(const char* path, uint16_t attributes, uint8_t& found_attr) {
    Machine& m = machine();
    DosPath p;
    if (uint16_t e = parse_dos_path(m, path, p)) return e;
    std::string dir;
    if (p.trailing_backslash) // an empty name matches nothing
        return host_directory(m, p, p.parts.size(), dir) ? dos_no_more_files : dos_path_not_found;
    if (p.parts.empty()) return dos_no_more_files; // nothing names the root itself
    if (!host_directory(m, p, p.parts.size() - 1, dir)) return dos_path_not_found;
    const std::string& pattern = p.parts.back();
    bool want_dirs = attributes & attr_directory;
    struct Entry {
        std::string name;
        bool is_dir, read_only;
    };
    std::vector<Entry> entries;
    if (p.parts.size() > 1) {
        entries.push_back({".", true, false});
        entries.push_back({"..", true, false});
    }
    for (const auto& [dos, host] : host_listing(dir, &m.unseen_host_files))
        entries.push_back(
            {dos, is_host_directory(dir + "/" + host), host_read_only(dir + "/" + host)});
    for (const Entry& e : entries) {
        if (e.is_dir && !want_dirs) continue;
        if (!dos_name_matches(pattern, e.name)) continue;
        // Files carry the archive bit, and the read-only bit from the host.
        found_attr = e.is_dir ? uint8_t(attr_directory) : uint8_t(0x20 | (e.read_only ? 1 : 0));
        return 0;
    }
    return dos_no_more_files;
}

namespace {

// Registers an open host file under the free DOS handle h.
uint16_t take_handle(Machine& m, Handle h, int fd, char drive, uint8_t mode, Handle& handle) {
    auto f = std::make_unique<OpenFile>();
    f->fd = fd;
    f->drive = drive;
    f->mode = mode;
    m.handles[h] = std::move(f);
    handle = h;
    return 0;
}

} // namespace

uint16_t create_file(const char* path, Handle& handle) {
    Machine& m = machine();
    Target t;
    if (uint16_t e = locate(m, path, t)) return e;
    if (t.path.wildcard || t.path.parts.empty()) return dos_path_not_found;
    if (t.is_dir || (t.exists && host_read_only(t.host_path()))) return dos_access_denied;
    Handle h;
    if (!free_handle(m, h)) return dos_too_many_files;
    std::string host = t.exists ? t.host_path() : t.dir + "/" + t.path.parts.back();
    int64_t old_size = 0;
    struct stat st;
    if (t.exists && stat(host.c_str(), &st) == 0) old_size = st.st_size;
    int fd = open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return host_error(errno);
    charge(m, t.path.drive, old_size, 0);
    return take_handle(m, h, fd, t.path.drive, open_read_write, handle);
}

uint16_t open_file(const char* path, uint8_t mode, Handle& handle) {
    Machine& m = machine();
    if (mode > open_read_write) return dos_invalid_access;
    Target t;
    if (uint16_t e = locate(m, path, t)) return e;
    if (t.path.wildcard || !t.exists) return dos_file_not_found;
    if (t.is_dir || (mode != open_read && host_read_only(t.host_path()))) return dos_access_denied;
    Handle h;
    if (!free_handle(m, h)) return dos_too_many_files;
    int flags = mode == open_read ? O_RDONLY : mode == open_write ? O_WRONLY : O_RDWR;
    int fd = open(t.host_path().c_str(), flags);
    if (fd < 0) return host_error(errno);
    return take_handle(m, h, fd, t.path.drive, mode, handle);
}

uint16_t read_file(Handle handle, void* buf, uint16_t n, uint16_t& done) {
    Machine& m = machine();
    done = 0;
    OpenFile* f = file_of(m, handle);
    if (!f) return dos_invalid_handle;
    if (f->fd == no_fd) return 0; // standard devices: nothing to read
    if (uint16_t e = drive_critical_error(m, f->drive)) return e;
    if (f->mode == open_write) return dos_access_denied;
    if (++m.file_reads == m.config.bad_sector_read) return dos_fail_on_int24;
    ssize_t got = pread(f->fd, buf, n, off_t(f->position));
    if (got < 0) return dos_access_denied;
    done = uint16_t(got);
    f->position += done;
    return 0;
}

uint16_t write_file(Handle handle, const void* buf, uint16_t n, uint16_t& done) {
    Machine& m = machine();
    done = 0;
    OpenFile* f = file_of(m, handle);
    if (!f) return dos_invalid_handle;
    if (f->fd == no_fd) {
        if (handle == 1 || handle == 2) console_write(m, static_cast<const uint8_t*>(buf), n);
        done = n;
        return 0;
    }
    if (f->mode == open_read) return dos_access_denied;
    if (uint16_t e = drive_critical_error(m, f->drive)) return e;
    int64_t size = file_size(f->fd);
    int64_t limit = size_limit(m, f->drive, size);
    if (n == 0) {
        // DOS sets the file's end at the position, shrinking or growing it.
        if (int64_t(f->position) > limit) return 0;
        if (ftruncate(f->fd, off_t(f->position)) != 0) return dos_access_denied;
        charge(m, f->drive, size, f->position);
        return 0;
    }
    int64_t end = int64_t(f->position) + n;
    uint16_t count = n;
    if (end > limit) {
        // A full disk takes what fits in the free clusters and reports the
        // short count.
        int64_t fits = limit - int64_t(f->position);
        count = uint16_t(std::max<int64_t>(0, std::min<int64_t>(fits, n)));
    }
    if (count == 0) return 0;
    ssize_t put = pwrite(f->fd, buf, count, off_t(f->position));
    if (put < 0) return dos_access_denied;
    done = uint16_t(put);
    f->position += done;
    charge(m, f->drive, size, std::max<int64_t>(size, int64_t(f->position)));
    return 0;
}

uint16_t read_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    std::vector<uint8_t> buf(n);
    uint16_t e = read_file(handle, buf.data(), n, done);
    if (done) far_write(seg, off, buf.data(), done);
    return e;
}

uint16_t write_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    std::vector<uint8_t> buf(n);
    far_read(seg, off, buf.data(), n);
    return write_file(handle, buf.data(), n, done);
}

uint16_t seek_file(Handle handle, uint32_t position) {
    OpenFile* f = file_of(machine(), handle);
    if (!f) return dos_invalid_handle;
    f->position = position;
    return 0;
}

uint16_t delete_file(const char* path) {
    Machine& m = machine();
    Target t;
    if (uint16_t e = locate(m, path, t)) return e;
    if (t.path.wildcard || !t.exists) return dos_file_not_found;
    if (t.is_dir || host_read_only(t.host_path())) return dos_access_denied;
    struct stat st;
    const int64_t size = stat(t.host_path().c_str(), &st) == 0 ? int64_t(st.st_size) : 0;
    if (unlink(t.host_path().c_str()) != 0) return host_error(errno);
    charge(m, t.path.drive, size, 0);
    return 0;
}

uint16_t rename_file(const char* from, const char* to) {
    Machine& m = machine();
    Target a, b;
    if (uint16_t e = locate(m, from, a)) return e;
    if (a.path.wildcard || !a.exists || a.path.parts.empty()) return dos_file_not_found;
    if (uint16_t e = locate(m, to, b)) return e;
    if (b.path.wildcard || b.path.parts.empty()) return dos_path_not_found;
    if (b.exists || a.path.drive != b.path.drive) return dos_access_denied;
    if (uint16_t e = drive_critical_error(m, a.path.drive)) return e;
    const std::string target = b.dir + "/" + b.path.parts.back();
    if (::rename(a.host_path().c_str(), target.c_str()) != 0) return host_error(errno);
    return 0;
}

uint16_t true_name(const char* path, char* out) {
    Machine& m = machine();
    out[0] = 0;
    DosPath p;
    if (uint16_t e = parse_dos_path(m, path, p)) return e;
    const std::string full = std::string(1, p.drive) + ":\\" + p.joined();
    if (full.size() >= true_name_bytes) return dos_path_not_found;
    std::copy(full.c_str(), full.c_str() + full.size() + 1, out);
    return 0;
}

uint16_t close_file(Handle handle) {
    Machine& m = machine();
    OpenFile* f = file_of(m, handle);
    if (!f) return dos_invalid_handle;
    if (f->fd != no_fd) close(f->fd);
    m.handles[handle].reset();
    return 0;
}

} // namespace platform
