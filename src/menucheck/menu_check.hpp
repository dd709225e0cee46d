// The menu checker: reads a menu file through the program's own reader and
// says, line by line, where the program will stop or do something the
// author did not mean. Portable and heap-free: the Linux tool and the DOS
// program both run it, each with a host that opens files and prints.
#pragma once
#include <stdint.h>

#include "menufile/byte_source.hpp"
#include "platform/dos_numbers.hpp"
#include "shell/fixed_string.hpp"

namespace kvx {

enum class Severity : uint8_t { error, warning, note };

struct Finding {
    const char* file;
    uint32_t line;
    Severity severity;
    // May hold bytes of the menu file, which are code page 437 text.
    const char* text;
};

struct MenuSummary {
    const char* file;
    uint16_t stop_error; // the error that stops the program, or 0
    int items;
    int columns;
    int rows;
    int launchable;
    int switches;
};

// Besides DOS error codes, open_menu and probe_menu may answer these: the
// name is a directory, or something other than a file (a device, a pipe).
enum : uint16_t { menu_is_directory = 0x100, menu_is_device = 0x101 };

// What the checker needs from the machine it runs on.
struct CheckHost {
    // How the fix option is spelt here, for the advice in findings.
    const char* fix_option = "--fix";
    // Opens a menu file for reading: the start file as named on the command
    // line, any other by the name a switch item gives (relative to the menu
    // directory, as the program resolves it). Sets shown to the name the
    // findings of that file carry (valid until close_menu). Returns 0 or a
    // DOS error code (file or path not found, access denied).
    virtual uint16_t open_menu(const char* /*name*/, bool /*start*/, ByteSource& /*in*/,
                               const char*& /*shown*/) {
        return platform::dos_file_not_found;
    }
    virtual void close_menu() {}
    // Whether the menu a switch item names (relative to the menu
    // directory) could be opened: 0 or what open_menu would answer.
    // Nothing is read, and the file being checked stays open.
    virtual uint16_t probe_menu(const char* name) = 0;
    virtual void report(const Finding&) {}
    virtual void summary(const MenuSummary&) {}
};

struct CheckCounts {
    int errors = 0;
    int warnings = 0;
    int menus = 0;
    bool start_unreadable = false;
    // The start file's bytes from 80h all form UTF-8 (see the checker):
    // the fixed copy converts them to code page 437.
    bool start_is_utf8 = false;
};

// Checks the menu file start and each menu its switch items reach, once
// each. start_name is the name the program would be given for it (its
// restart line carries that name).
[[nodiscard]] CheckCounts check_menus(CheckHost& host, const char* start, const char* start_name);

// The exit status (errorlevel): 2 when the start file could not be read,
// 1 for any error (or any warning when strict), else 0.
[[nodiscard]] int check_status(const CheckCounts& counts, bool strict);

using FindingText = FixedString<400>;
// "FILE:LINE: severity: text"
void format_finding(const Finding& f, FindingText& out);
// "FILE: 5 items, 3 columns and 2 rows used, 4 launchable, 1 switch"
void format_summary(const MenuSummary& s, FindingText& out);

// True for a DOS file name of at most 8 characters with an optional
// extension of at most 3, in characters DOS allows (text/dos_names.hpp
// has the cut DOS makes of longer names).
[[nodiscard]] bool valid_dos_name(const char* name, unsigned n);

} // namespace kvx
