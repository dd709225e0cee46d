// Run-time error numbers the program reports, and the one way to report
// them: the program stops at once with a readable report and the number
// as its errorlevel.
#pragma once
#include <stdint.h>

#include "platform/process.hpp"

namespace kvx {

// Out of memory (7) is declared beside platform::fatal: the flood fill
// stops with it too.
using platform::error_out_of_memory;
enum : uint16_t {
    error_file_not_found = 53,
    error_disk_full = 61,
    error_input_past_end = 62,
    error_too_many_files = 67,
    error_keyboard_full = 69, // the launch could not type its command
    error_access = 75,
    error_path_not_found = 76,
};

// The run-time error number for a DOS error code (file not found -> 53,
// path not found -> 76, too many open files -> 67, access denied -> 75;
// others as DOS reports them).
[[nodiscard]] uint16_t error_from_dos(uint16_t dos_code);

// Stops the program with the report "Korvanix error N: what[ subject]".
[[noreturn]] void fail(uint16_t number, const char* what, const char* subject = nullptr);
// For a DOS call that failed: maps the code, then fail().
[[noreturn]] void fail_dos(uint16_t dos_code, const char* what, const char* subject = nullptr);

} // namespace kvx
