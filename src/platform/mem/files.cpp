// DOS file services of the in-memory PC. The disk is drive C: with one
// folder, its root, holding the caller's files read-only: a name is found
// regardless of case, a path into any other folder is not found, and
// whatever would write is refused with access denied, as DOS refuses it
// for a read-only file.
#include <string>

#include "machine.hpp"
#include "platform/dos_numbers.hpp"
#include "platform/files.hpp"

namespace platform {

namespace {

constexpr uint8_t drive_c = 2;
constexpr uint8_t attr_archive = 0x20;

// What a path names: the root itself (name empty) or a name in the root.
// Returns 0 or the DOS error.
uint16_t resolve(const char* path, std::string& name) {
    name.clear();
    if (path[0] && path[1] == ':') {
        if (path[0] != 'C' && path[0] != 'c') return dos_invalid_drive;
        path += 2;
    }
    while (*path == '\\')
        ++path;
    for (; *path; ++path) {
        if (*path == '\\') return dos_path_not_found;
        name += *path;
    }
    return 0;
}

// The file a path names, as an index into the disk; -1 with the DOS error
// in err when there is none.
int lookup(const char* path, uint16_t& err) {
    std::string name;
    err = resolve(path, name);
    if (err) return -1;
    const mem::File* f = name.empty() ? nullptr : mem::find_file(name);
    if (!f) {
        err = dos_file_not_found;
        return -1;
    }
    return int(f - mem::files().data());
}

mem::OpenFile* open_handle(Handle handle) {
    const unsigned i = unsigned(handle) - mem::first_handle;
    if (handle < mem::first_handle || i >= unsigned(mem::max_handles)) return nullptr;
    mem::OpenFile& h = mem::machine().handles[i];
    return h.open ? &h : nullptr;
}

// Up to n bytes from the handle's position to out(i, byte); done is the
// count.
template <typename Out> uint16_t read_bytes(Handle handle, uint16_t n, uint16_t& done, Out out) {
    done = 0;
    mem::OpenFile* h = open_handle(handle);
    if (!h) return dos_invalid_handle;
    const std::vector<uint8_t>& bytes = mem::files()[h->file].bytes;
    while (done < n && h->position < bytes.size())
        out(done++, bytes[h->position++]);
    return 0;
}

} // namespace

uint8_t current_drive() {
    return drive_c;
}

uint16_t get_current_dir(uint8_t drive, char* out) {
    if (drive != 0 && drive != drive_c + 1) return dos_invalid_drive;
    out[0] = 0;
    return 0;
}

uint16_t change_dir(const char* path) {
    std::string name;
    const uint16_t err = resolve(path, name);
    if (err) return err;
    return name.empty() && path[0] ? 0 : dos_path_not_found;
}

uint16_t make_dir(const char* path) {
    std::string name;
    const uint16_t err = resolve(path, name);
    return err ? err : uint16_t(dos_access_denied);
}

uint16_t find_first(const char* path, uint16_t, uint8_t& found_attr) {
    uint16_t err = 0;
    if (lookup(path, err) < 0) return err == dos_file_not_found ? uint16_t(dos_no_more_files) : err;
    found_attr = attr_archive | attr_read_only;
    return 0;
}

uint16_t create_file(const char* path, Handle&) {
    std::string name;
    const uint16_t err = resolve(path, name);
    return err ? err : uint16_t(dos_access_denied);
}

uint16_t open_file(const char* path, uint8_t mode, Handle& handle) {
    uint16_t err = 0;
    const int file = lookup(path, err);
    if (file < 0) return err;
    if (mode != open_read) return dos_access_denied;
    for (int i = 0; i < mem::max_handles; ++i) {
        mem::OpenFile& h = mem::machine().handles[i];
        if (h.open) continue;
        h = {true, uint32_t(file), 0};
        handle = Handle(mem::first_handle + i);
        return 0;
    }
    return dos_too_many_files;
}

uint16_t read_file(Handle handle, void* buf, uint16_t n, uint16_t& done) {
    uint8_t* out = static_cast<uint8_t*>(buf);
    return read_bytes(handle, n, done, [&](uint16_t i, uint8_t b) { out[i] = b; });
}

uint16_t read_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    uint8_t* memory = mem::machine().memory;
    return read_bytes(handle, n, done, [&](uint16_t i, uint8_t b) {
        memory[planar::linear_address(seg, uint16_t(off + i))] = b;
    });
}

uint16_t write_file(Handle handle, const void*, uint16_t, uint16_t& done) {
    done = 0;
    return open_handle(handle) ? dos_access_denied : dos_invalid_handle;
}

uint16_t write_file_far(Handle handle, uint16_t, uint16_t, uint16_t, uint16_t& done) {
    done = 0;
    return open_handle(handle) ? dos_access_denied : dos_invalid_handle;
}

uint16_t seek_file(Handle handle, uint32_t position) {
    mem::OpenFile* h = open_handle(handle);
    if (!h) return dos_invalid_handle;
    h->position = position;
    return 0;
}

uint16_t close_file(Handle handle) {
    mem::OpenFile* h = open_handle(handle);
    if (!h) return dos_invalid_handle;
    h->open = false;
    return 0;
}

uint16_t delete_file(const char* path) {
    uint16_t err = 0;
    return lookup(path, err) < 0 ? err : uint16_t(dos_access_denied);
}

uint16_t rename_file(const char* from, const char*) {
    uint16_t err = 0;
    return lookup(from, err) < 0 ? err : uint16_t(dos_access_denied);
}

uint16_t true_name(const char* path, char* out) {
    std::string name;
    out[0] = 0;
    if (const uint16_t err = resolve(path, name)) return err;
    std::string full = "C:\\";
    for (char c : name)
        full += c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    if (full.size() >= true_name_bytes) return dos_path_not_found;
    for (size_t i = 0; i <= full.size(); ++i)
        out[i] = full.c_str()[i];
    return 0;
}

} // namespace platform
