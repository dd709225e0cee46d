// A ZIP archive for DOS users, written the same way every time: entries in
// the order given, one fixed time stamp, no host-specific extra fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvxzip {

struct Entry {
    std::string name; // upper-case 8.3 names joined by '/'
    std::vector<uint8_t> data;
};

// A DOS date and time (local time as DOS stores it, two-second steps).
struct DosTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]"; false when malformed or out of
// the range DOS can store (1980..2107).
bool parse_dos_time(const std::string& text, DosTime& out);

// Empty when every part of name is an upper-case DOS 8.3 name, else why not.
std::string check_dos_name(const std::string& name);

// UTF-8 text -> code page 437 with CR LF line ends (a lone LF or CR becomes
// CR LF; the text ends with CR LF). Returns false and sets error_line (1-based)
// and error when a character has no place in code page 437 or the UTF-8 is
// malformed.
bool to_dos_text(const std::vector<uint8_t>& utf8, std::vector<uint8_t>& out, int& error_line,
                 std::string& error);

// True when data is already DOS text: CR LF line ends only, ending with
// one, and no control bytes but tab and form feed (a Ctrl-Z would end the
// file early for DOS). Else false with the 1-based line and why.
bool check_dos_text(const std::vector<uint8_t>& data, int& error_line, std::string& error);

uint32_t crc32_of(const std::vector<uint8_t>& data);

// The whole archive. Entries are deflated when that makes them smaller,
// else stored.
std::vector<uint8_t> build_zip(const std::vector<Entry>& entries, const DosTime& time);

} // namespace kvxzip
