#include "dos_folders.hpp"

#include "platform/dos/int21.hpp"
#include "platform/files.hpp"

namespace kvxscan {

namespace {

using platform::dos::ax_of;
using platform::dos::int21;
using platform::dos::near;
using platform::dos::Regs;

// The find-first/find-next transfer area: attribute, size, name.
constexpr unsigned dta_bytes = 43, dta_attribute = 0x15, dta_size = 0x1A, dta_name = 0x1E;
uint8_t dtas[kvx::max_scan_depth + 1][dta_bytes]; // the folder named and six below

void set_dta(uint8_t* dta) {
    Regs r{ax_of(platform::fn_set_dta), 0, 0, near(dta), 0, 0};
    (void)int21(r); // cannot fail
}

// INT 21h 56h takes the new name in ES:DI, which the shared call does not
// pass; ES is the program's segment in a .COM.
uint16_t rename_file(const char* from, const char* to) {
    bool failed;
    uint16_t ax = ax_of(platform::fn_rename);
    asm volatile("pushw %%es\n\t"
                 "pushw %%ds\n\t"
                 "popw %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "=@ccc"(failed), "+a"(ax)
                 : "d"(near(from)), "D"(near(to))
                 : "memory");
    return failed ? ax : 0;
}

uint8_t block[128];

void refill(kvx::ByteSource& in) {
    const uint16_t handle = *static_cast<const uint16_t*>(in.context);
    uint16_t done = 0;
    if (platform::read_file(handle, block, sizeof block, done)) done = 0;
    in.next = block;
    in.end = block + done;
}

} // namespace

uint16_t DosFolders::list(const char* folder, kvx::FolderVisitor& visitor) {
    if (level_ + 1 >= static_cast<int>(sizeof dtas / sizeof dtas[0]))
        return platform::dos_path_not_found;
    uint8_t* dta = dtas[++level_];
    // folder\*.*, made by hand: one for every folder listed.
    char pattern[91];
    unsigned n = 0;
    for (; folder[n] && n < sizeof pattern - 5; ++n)
        pattern[n] = folder[n];
    const bool fits = folder[n] == 0;
    if (n && pattern[n - 1] != '\\') pattern[n++] = '\\';
    for (const char* p = "*.*"; (pattern[n++] = *p) != 0; ++p) {
    }
    set_dta(dta);
    Regs r{ax_of(platform::fn_find_first), 0, platform::attr_directory, near(pattern), 0, 0};
    uint16_t code = fits ? int21(r) : uint16_t(platform::dos_path_not_found);
    while (!code) {
        const char* name = reinterpret_cast<const char*>(dta + dta_name);
        if (name[0] != '.') {
            const uint32_t size = uint32_t(dta[dta_size]) | uint32_t(dta[dta_size + 1]) << 8 |
                                  uint32_t(dta[dta_size + 2]) << 16 |
                                  uint32_t(dta[dta_size + 3]) << 24;
            const bool folder = (dta[dta_attribute] & platform::attr_directory) != 0;
            visitor.entry(kvx::FolderEntry{name, folder, size});
            if (folder) set_dta(dta); // a subfolder listed meanwhile had its own
        }
        Regs next{ax_of(platform::fn_find_next), 0, 0, 0, 0, 0};
        code = int21(next);
    }
    --level_;
    // An empty folder has no entry at all; DOS says so with either code.
    return code == platform::dos_no_more_files || code == platform::dos_file_not_found ? uint16_t(0)
                                                                                       : code;
}

uint16_t DosFolders::read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                               uint16_t& got) {
    got = 0;
    platform::Handle h = 0;
    uint16_t code = platform::open_file(path, platform::open_read, h);
    if (code) return code;
    code = platform::read_file(h, buffer, capacity, got);
    (void)platform::close_file(h); // read only: nothing to lose
    return code;
}

void DosStore::set_directory(const char* directory) {
    directory_.assign(directory);
    if (directory_.len && directory_[directory_.len - 1] != '\\' &&
        directory_[directory_.len - 1] != ':')
        directory_.push('\\');
}

void DosStore::path_of(const char* name, bool temporary, Path& out) const {
    out.assign(directory_);
    if (!temporary) {
        out.append(name);
        return;
    }
    // The same name with the extension $$$: the names of a set differ
    // before their extensions.
    for (const char* p = name; *p && *p != '.'; ++p)
        out.push(*p);
    out.append(".$$$");
}

uint16_t DosStore::open_existing(const char* name, kvx::ByteSource& in) {
    Path p;
    path_of(name, false, p);
    const uint16_t code = platform::open_file(p.c_str(), platform::open_read, handle_);
    if (code) return code;
    reading_ = true;
    in = kvx::ByteSource();
    in.refill = refill;
    in.context = &handle_;
    return 0;
}

void DosStore::close_existing() {
    if (reading_) (void)platform::close_file(handle_); // read only
    reading_ = false;
}

bool DosStore::begin(const char* name) {
    if (count_ == sizeof names_ / sizeof names_[0]) return false;
    if (dry_run) {
        uint16_t done = 0;
        (void)platform::write_file(platform::standard_output, "--- ", 4, done);
        unsigned n = 0;
        while (name[n])
            ++n;
        (void)platform::write_file(platform::standard_output, name, static_cast<uint16_t>(n), done);
        return write(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    }
    names_[count_] = name;
    Path p;
    path_of(name, true, p);
    if (platform::create_file(p.c_str(), handle_)) return false;
    ++count_;
    writing_ = true;
    return true;
}

bool DosStore::write(const uint8_t* data, unsigned n) {
    uint16_t done = 0;
    const platform::Handle h = dry_run ? platform::Handle(platform::standard_output) : handle_;
    return platform::write_file(h, data, static_cast<uint16_t>(n), done) == 0 && done == n;
}

bool DosStore::end() {
    if (dry_run) return true;
    writing_ = false;
    return platform::close_file(handle_) == 0;
}

bool DosStore::commit() {
    for (unsigned i = 0; i < count_; ++i) {
        Path from, to;
        path_of(names_[i], true, from);
        path_of(names_[i], false, to);
        // DOS does not rename over a file: the old one goes first.
        const uint16_t gone = platform::delete_file(to.c_str());
        const bool kept = gone && gone != platform::dos_file_not_found;
        if (kept || rename_file(from.c_str(), to.c_str())) {
            // The menus not yet in place are removed, except one whose old
            // file is gone already: its new one stays under its $$$ name.
            for (unsigned j = kept ? i : i + 1; j < count_; ++j) {
                path_of(names_[j], true, from);
                (void)platform::delete_file(from.c_str());
            }
            count_ = 0;
            return false;
        }
    }
    count_ = 0;
    return true;
}

// "$KVXSCAN.TMP" in the output directory: DOS memory holds one menu.
bool DosStore::scratch_begin() {
    Path p;
    path_of("$KVXSCAN.TMP", false, p);
    scratch_open_ = platform::create_file(p.c_str(), scratch_) == 0;
    return scratch_open_;
}

bool DosStore::scratch_write(const uint8_t* data, unsigned n) {
    uint16_t done = 0;
    return platform::write_file(scratch_, data, static_cast<uint16_t>(n), done) == 0 && done == n;
}

bool DosStore::scratch_rewind() {
    return platform::seek_file(scratch_, 0) == 0;
}

unsigned DosStore::scratch_read(uint8_t* data, unsigned n) {
    uint16_t done = 0;
    return platform::read_file(scratch_, data, static_cast<uint16_t>(n), done) ? 0u : done;
}

void DosStore::scratch_end() {
    if (!scratch_open_) return;
    (void)platform::close_file(scratch_); // removed next: nothing to keep
    scratch_open_ = false;
    Path p;
    path_of("$KVXSCAN.TMP", false, p);
    (void)platform::delete_file(p.c_str()); // a stray scratch file at worst
}

void DosStore::discard() {
    if (writing_) (void)platform::close_file(handle_);
    writing_ = false;
    for (unsigned i = 0; i < count_; ++i) {
        Path p;
        path_of(names_[i], true, p);
        (void)platform::delete_file(p.c_str()); // a stray temporary file at worst
    }
    count_ = 0;
}

} // namespace kvxscan
