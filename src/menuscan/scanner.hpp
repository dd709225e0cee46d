// The scanner: walks the folders of a collection, picks one program per
// folder, and writes linked menus of at most 75 items that the program and
// the checker read. Portable and heap-free (KVXSCAN.COM runs it): its
// memory holds one menu and the list of sections, never the collection,
// so big collections cost walks, not memory.
#pragma once
#include <stdint.h>

#include "menucheck/menu_check.hpp"
#include "menufile/byte_source.hpp"
#include "menuscan/folder_source.hpp"
#include "menuscan/scan_menu.hpp"

namespace kvx {

struct ScanOptions {
    const char* const* folders = nullptr; // DOS paths with their drive, "C:\GAMES"
    unsigned folder_count = 0;
    const char* name = "MENU.DAT"; // the first menu's file
    const char* title = nullptr;   // null: the first folder's name
    unsigned depth = 3;
    bool all = false;
    bool update = false;
    bool force = false;
};

// DOS paths end near this depth anyway (64 bytes); each level costs
// KVXSCAN.COM a frame.
constexpr unsigned max_scan_depth = 6;

// The folder the menus go to. A set is written whole or not at all: each
// file goes to a new file, and commit puts them all in place.
struct MenuStore : MenuOutput {
    // Opens a file of the output folder for reading: 0 or a DOS error.
    virtual uint16_t open_existing(const char* name, ByteSource& in) = 0;
    virtual void close_existing() = 0;
    // A file of the new set: begin, its bytes through write, end. name
    // stays as it is until commit or discard.
    virtual bool begin(const char* name) = 0;
    virtual bool end() = 0;
    // Replaces the old files by the new ones; false leaves the old ones.
    virtual bool commit() = 0;
    virtual void discard() = 0;
    // A scratch file of the scanner's own, for a first menu too big for one
    // menu: the programs written once, then read from the start once for
    // each menu they are split into, so that the tree is walked twice, not
    // once a menu. scratch_read gives the bytes read, 0 at the end;
    // scratch_end removes it.
    virtual bool scratch_begin() = 0;
    virtual bool scratch_write(const uint8_t* data, unsigned n) = 0;
    virtual bool scratch_rewind() = 0;
    virtual unsigned scratch_read(uint8_t* data, unsigned n) = 0;
    virtual void scratch_end() = 0;
};

struct ScanReport {
    virtual void finding(const Finding&) = 0;
    // A menu of the set: its file, its programs and its switch items (the
    // item back included).
    virtual void menu(const char* /*file*/, unsigned /*programs*/, unsigned /*links*/) {}
    // Folders looked at so far, now and then during the first walk.
    virtual void progress(uint32_t /*folders*/) {}
};

struct ScanResult {
    int status = 0; // 0 written, 1 written with warnings, 2 nothing written
    uint32_t folders = 0;
    uint32_t programs = 0;
    unsigned menus = 0;
    unsigned warnings = 0;
    unsigned dropped = 0; // items of the earlier menus left out by --update
};

[[nodiscard]] ScanResult scan_collection(FolderSource& source, MenuStore& store, ScanReport& report,
                                         const ScanOptions& options);

} // namespace kvx
