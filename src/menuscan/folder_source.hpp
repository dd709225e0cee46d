// Where the scanner finds a collection: a folder's entries and the first
// bytes of a small file. One implementation per host: POSIX folders behind
// DOS drive letters (korvanix-scan), DOS find-first/find-next (KVXSCAN.COM)
// and a tree held in memory (the tests and the browser).
#pragma once
#include <stdint.h>

namespace kvx {

struct FolderEntry {
    const char* name; // an 8.3 name in upper case, as DOS lists it
    bool folder;
    uint32_t size;
};

struct FolderVisitor {
    virtual void entry(const FolderEntry& entry) = 0;
    // Something the source left out of the listing and why (a link back to
    // a folder above, a host name DOS cannot see).
    virtual void skipped(const char* /*path*/, const char* /*why*/) {}
};

struct FolderSource {
    // Calls visitor.entry for every entry of folder (a DOS path such as
    // "C:\GAMES", or "C:\" for a root), "." and ".." left out. The visitor
    // may list a subfolder from within entry: the walk descends while its
    // parent is being listed. Returns 0 or a DOS error code.
    virtual uint16_t list(const char* folder, FolderVisitor& visitor) = 0;
    // Reads up to capacity of the first bytes of file path into buffer.
    virtual uint16_t read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                               uint16_t& got) = 0;
};

} // namespace kvx
