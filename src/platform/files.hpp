// DOS file and directory services (INT 21h). Every call that can fail
// returns 0 on success or the DOS error code (dos_numbers.hpp). Paths are
// ASCIIZ in code page 437.
#pragma once
#include <stdint.h>

#include "platform/dos_numbers.hpp"

namespace platform {

using Handle = uint16_t;

// Handles every program starts with.
enum : Handle { standard_output = 1, standard_error = 2 };

enum : uint8_t { open_read = 0, open_write = 1, open_read_write = 2 };

// Directory entry attributes for find_first.
enum : uint16_t {
    attr_read_only = 0x01,
    attr_hidden = 0x02,
    attr_system = 0x04,
    attr_directory = 0x10,
};

// The buffer get_current_dir fills (DOS writes at most 64 bytes).
constexpr unsigned current_dir_bytes = 65;

uint8_t current_drive(); // 19h; 0 = A:
// 47h: drive 0 = default, 1 = A:. Writes the path without drive and
// without leading backslash ("" at the root); out holds current_dir_bytes.
[[nodiscard]] uint16_t get_current_dir(uint8_t drive, char* out);
[[nodiscard]] uint16_t change_dir(const char* path); // 3Bh
[[nodiscard]] uint16_t make_dir(const char* path);   // 39h
// 1Ah + 4Eh: finds the first entry matching path whose attributes are
// allowed by attributes; found_attr receives the entry's attribute byte.
[[nodiscard]] uint16_t find_first(const char* path, uint16_t attributes, uint8_t& found_attr);

[[nodiscard]] uint16_t create_file(const char* path, Handle& handle); // 3Ch, attributes 0
[[nodiscard]] uint16_t open_file(const char* path, uint8_t mode, Handle& handle);       // 3Dh
[[nodiscard]] uint16_t read_file(Handle handle, void* buf, uint16_t n, uint16_t& done); // 3Fh
[[nodiscard]] uint16_t write_file(Handle handle, const void* buf, uint16_t n,
                                  uint16_t& done); // 40h
// 3Fh/40h with DS:DX pointing to far memory.
[[nodiscard]] uint16_t read_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n,
                                     uint16_t& done);
[[nodiscard]] uint16_t write_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n,
                                      uint16_t& done);
[[nodiscard]] uint16_t seek_file(Handle handle, uint32_t position); // 4200h
[[nodiscard]] uint16_t close_file(Handle handle);                   // 3Eh
[[nodiscard]] uint16_t delete_file(const char* path);               // 41h
// 56h: within one drive; fails when to exists.
[[nodiscard]] uint16_t rename_file(const char* from, const char* to);

// The buffer true_name fills (DOS writes at most 128 bytes).
constexpr unsigned true_name_bytes = 128;
// 60h: the fully qualified name DOS gives path ("C:\MENU\GAMES.DAT"),
// whether or not the file exists; two spellings of one file give the same.
[[nodiscard]] uint16_t true_name(const char* path, char* out);

} // namespace platform
