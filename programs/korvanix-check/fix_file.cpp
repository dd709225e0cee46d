#include "fix_file.hpp"

#include "shell/fixed_string.hpp"
#include "text/letters.hpp"

namespace kvxcheck {

namespace {

using Name = kvx::FixedString<platform::true_name_bytes + 16>;

const char scratch_base[] = "KVXFIX.$$$";
const char backup_base[] = "KVXFIX.BAK";
Name scratch, backup;

// The part of a name up to its last "\" or ":", with that character.
unsigned directory_length(const char* path) {
    unsigned n = 0;
    for (unsigned i = 0; path[i]; ++i)
        if (path[i] == '\\' || path[i] == ':') n = i + 1;
    return n;
}

void beside(Name& name, const char* path, const char* base) {
    name.clear();
    name.append(path, directory_length(path));
    name.append(base);
}

// The name DOS resolves path to (drive, "..", ".", case, 8.3), or path as
// given when DOS has no answer (a DOS before 3.0's function, a bad drive).
void resolved(const char* path, Name& out) {
    char full[platform::true_name_bytes];
    out.clear();
    out.append(platform::true_name(path, full) == 0 ? full : path);
}

bool exists(const char* path, uint8_t& attributes) {
    return platform::find_first(path, platform::attr_hidden | platform::attr_system, attributes) ==
           0;
}

// Whether the scratch file, just made beside OUT, is also seen beside the
// menu: then the two directories are one (a second drive letter on the
// same folder, SUBST), and the last parts of the names decide.
bool same_directory_as_scratch(const char* menu) {
    Name probe;
    beside(probe, menu, scratch_base);
    uint8_t attributes = 0;
    return !probe.overflowed && exists(probe.c_str(), attributes);
}

// Whether two files hold the same bytes. A second path to the menu's folder
// that DOS cannot resolve to the same name (a second drive letter on one
// folder, which the emulators' directory caches keep apart) shows here:
// OUT is then the menu itself, or a copy nothing is lost by keeping.
bool same_bytes(const char* a, const char* b) {
    platform::Handle ha = 0, hb = 0;
    if (platform::open_file(a, platform::open_read, ha)) return false;
    bool same = false;
    if (platform::open_file(b, platform::open_read, hb) == 0) {
        uint8_t block_a[256], block_b[256];
        for (;;) {
            uint16_t na = 0, nb = 0;
            if (platform::read_file(ha, block_a, sizeof block_a, na) ||
                platform::read_file(hb, block_b, sizeof block_b, nb) || na != nb ||
                __builtin_memcmp(block_a, block_b, na) != 0)
                break;
            if (na == 0) {
                same = true;
                break;
            }
        }
        (void)platform::close_file(hb); // read only: nothing to lose
    }
    (void)platform::close_file(ha);
    return same;
}

bool same_last_part(const Name& a, const Name& b) {
    return kvx::equal_ignoring_case(a.c_str() + directory_length(a.c_str()),
                                    b.c_str() + directory_length(b.c_str()));
}

} // namespace

bool FixFile::write(const uint8_t* data, unsigned n) {
    uint16_t done = 0;
    return platform::write_file(handle, data, static_cast<uint16_t>(n), done) == 0 && done == n;
}

const char* fix_scratch_name() {
    return scratch.c_str();
}

const char* fix_backup_name() {
    return backup.c_str();
}

FixResult write_fix_file(const char* menu, const char* out, kvx::ByteSource& in,
                         kvx::CheckHost& host, kvx::CheckCounts& counts, bool (*read_failed)()) {
    Name menu_name, out_name;
    resolved(menu, menu_name);
    resolved(out, out_name);
    if (kvx::equal_ignoring_case(menu_name.c_str(), out_name.c_str())) return FixResult::same_file;
    uint8_t attributes = 0;
    const bool replacing = exists(out, attributes);
    if (replacing && (attributes & platform::attr_read_only)) return FixResult::read_only;
    if (replacing && same_last_part(menu_name, out_name) && same_bytes(menu, out))
        return FixResult::same_file;

    beside(scratch, out, scratch_base);
    beside(backup, out, backup_base);
    if (scratch.overflowed || backup.overflowed) return FixResult::cannot_create;
    // Never over a file of the same name: it may be someone's.
    FixFile file;
    if (exists(scratch.c_str(), attributes) || platform::create_file(scratch.c_str(), file.handle))
        return FixResult::cannot_create;
    if (same_last_part(menu_name, out_name) && same_directory_as_scratch(menu)) {
        (void)platform::close_file(file.handle); // nothing written: the removal is what counts
        return platform::delete_file(scratch.c_str()) == 0 ? FixResult::same_file
                                                           : FixResult::left_behind;
    }

    bool ok = kvx::fix_menu(in, file, host, menu, counts);
    ok = platform::close_file(file.handle) == 0 && ok;
    const bool unreadable = read_failed();
    if (!ok || unreadable) {
        if (platform::delete_file(scratch.c_str())) return FixResult::left_behind;
        return unreadable ? FixResult::unreadable : FixResult::cannot_write;
    }

    // OUT steps aside under the backup name until the copy has its name, so
    // that each step that fails can be undone by the one before it.
    if (replacing && platform::rename_file(out, backup.c_str())) {
        return platform::delete_file(scratch.c_str()) ? FixResult::left_behind
                                                      : FixResult::cannot_replace;
    }
    if (platform::rename_file(scratch.c_str(), out)) {
        if (replacing) (void)platform::rename_file(backup.c_str(), out); // OUT back in place
        return platform::delete_file(scratch.c_str()) ? FixResult::left_behind
                                                      : FixResult::cannot_replace;
    }
    // The copy is in place; an old OUT that stays under the backup name is
    // a stray file, not a loss.
    if (replacing && platform::delete_file(backup.c_str())) return FixResult::backup_left;
    return FixResult::ok;
}

} // namespace kvxcheck
