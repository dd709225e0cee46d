#include "menuscan/memory_folders.hpp"

#include <algorithm>
#include <cstring>

#include "platform/dos_numbers.hpp"
#include "text/letters.hpp"

namespace kvx {

namespace {

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        c = ascii_upper(c);
    return u;
}

std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('\\');
    if (slash == std::string::npos || (slash == 2 && path.size() == 3)) return "";
    return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

} // namespace

MemoryFolders::Node& MemoryFolders::make(const std::string& raw, bool folder) {
    const std::string path = upper(raw);
    auto found = nodes_.find(path);
    if (found != nodes_.end()) return found->second;
    const std::string parent = parent_of(path);
    if (!parent.empty()) make(parent, true).children.push_back(path.substr(path.rfind('\\') + 1));
    Node& n = nodes_[path];
    n.folder = folder;
    return n;
}

void MemoryFolders::add_folder(const std::string& path) {
    make(path, true);
}

void MemoryFolders::add_file(const std::string& path, uint32_t size, const std::string& contents) {
    Node& n = make(path, false);
    n.size = size;
    n.contents = contents;
}

void MemoryFolders::deny(const std::string& path, uint16_t error) {
    make(path, true).error = error;
}

void MemoryFolders::leave_out(const std::string& path, const std::string& why) {
    Node& n = make(path, false);
    n.left_out = why;
    n.shown = path;
}

uint16_t MemoryFolders::list(const char* folder, FolderVisitor& visitor) {
    ++lists;
    auto found = nodes_.find(upper(folder));
    if (found == nodes_.end()) return platform::dos_path_not_found;
    if (!found->second.folder) return platform::dos_path_not_found;
    if (found->second.error) return found->second.error;
    std::string base = found->first;
    if (base.back() != '\\') base += '\\';
    // A copy: the visitor may descend, and nothing is added meanwhile.
    const std::vector<std::string> children = found->second.children;
    for (const std::string& name : children) {
        const Node& n = nodes_.at(base + name);
        if (!n.left_out.empty()) {
            visitor.skipped(n.shown.c_str(), n.left_out.c_str());
            continue;
        }
        visitor.entry(FolderEntry{name.c_str(), n.folder, n.size});
    }
    return 0;
}

uint16_t MemoryFolders::read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                                  uint16_t& got) {
    got = 0;
    auto found = nodes_.find(upper(path));
    if (found == nodes_.end() || found->second.folder) return platform::dos_file_not_found;
    const std::string& c = found->second.contents;
    got = static_cast<uint16_t>(c.size() < capacity ? c.size() : capacity);
    std::memcpy(buffer, c.data(), got);
    return 0;
}

uint16_t MemoryStore::open_existing(const char* name, ByteSource& in) {
    auto found = files.find(upper(name));
    if (found == files.end()) return platform::dos_file_not_found;
    reading_ = found->second;
    in = memory_source(reinterpret_cast<const uint8_t*>(reading_.data()), reading_.size());
    return 0;
}

bool MemoryStore::begin(const char* name) {
    if (read_only) return false;
    current_ = upper(name);
    pending_[current_].clear();
    return true;
}

bool MemoryStore::write(const uint8_t* data, unsigned n) {
    if (used_ + n > room) return false;
    used_ += n;
    pending_[current_].append(reinterpret_cast<const char*>(data), n);
    return true;
}

bool MemoryStore::end() {
    return true;
}

bool MemoryStore::scratch_begin() {
    scratch_.clear();
    return !read_only;
}

bool MemoryStore::scratch_write(const uint8_t* data, unsigned n) {
    if (used_ + n > room) return false; // the scratch file takes room too
    used_ += n;
    scratch_.append(reinterpret_cast<const char*>(data), n);
    if (scratch_.size() > scratch_bytes) scratch_bytes = scratch_.size();
    return true;
}

bool MemoryStore::scratch_rewind() {
    scratch_at_ = 0;
    return true;
}

unsigned MemoryStore::scratch_read(uint8_t* data, unsigned n) {
    const size_t k = std::min<size_t>(n, scratch_.size() - scratch_at_);
    std::memcpy(data, scratch_.data() + scratch_at_, k);
    scratch_at_ += k;
    return static_cast<unsigned>(k);
}

bool MemoryStore::commit() {
    for (auto& f : pending_)
        files[f.first] = f.second;
    pending_.clear();
    return true;
}

} // namespace kvx
