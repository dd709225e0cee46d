// KVXCHECK's /FIX file: written under a scratch name beside OUT and put in
// OUT's place only when it is whole, so that a failure at any step leaves
// OUT as it was (or absent when it was absent) and never touches the menu.
#pragma once

#include "menucheck/menu_check.hpp"
#include "menucheck/menu_fix.hpp"
#include "menufile/byte_source.hpp"
#include "platform/files.hpp"

namespace kvxcheck {

// What went wrong, for the caller's message; ok is 0.
enum class FixResult : unsigned char {
    ok,
    same_file,      // OUT is the menu file under another spelling
    read_only,      // OUT exists and is read-only
    cannot_create,  // the scratch file beside OUT (or it exists already)
    cannot_write,   // the copy did not fit (removed)
    left_behind,    // as cannot_write, and the scratch file could not be removed
    unreadable,     // the menu could not be read to the end (copy removed)
    cannot_replace, // OUT could not be put in place; OUT is as it was
    backup_left     // the copy is OUT; the old OUT stays under the backup name
};

struct FixFile : kvx::FixOutput {
    platform::Handle handle = 0;
    bool is_open = false;
    bool write(const uint8_t* data, unsigned n) override;
};

// The scratch and backup names beside OUT, for a message about a file
// left behind.
const char* fix_scratch_name();
const char* fix_backup_name();

// Makes the copy of the open menu in (read through host, checked into
// counts) and puts it in place as out. menu is the menu's name as given.
// read_failed is asked after the copy: a read error ends in the data too.
FixResult write_fix_file(const char* menu, const char* out, kvx::ByteSource& in,
                         kvx::CheckHost& host, kvx::CheckCounts& counts, bool (*read_failed)());

} // namespace kvxcheck
