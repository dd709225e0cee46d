// The numbers of the DOS interface that both backends and the program share:
// interrupt vectors, INT 21h function numbers and the DOS error codes that
// the calls of files.hpp and process.hpp return (the sim returns the same).
#pragma once
#include <stdint.h>

namespace platform {

// Interrupt vectors; a vector's far pointer lies at 0000:(4 x number).
enum : uint8_t {
    int_video = 0x10,
    int_keyboard = 0x16,
    int_dos = 0x21,
    int_ctrl_c = 0x23,         // the start-up code ignores Ctrl-C and Ctrl-Break
    int_critical_error = 0x24, // and makes a critical error fail the call
    int_mouse = 0x33,
};

// INT 21h functions, the value of AH.
enum : uint8_t {
    fn_current_drive = 0x19,
    fn_set_dta = 0x1A,
    fn_make_dir = 0x39,
    fn_change_dir = 0x3B,
    fn_create = 0x3C,
    fn_open = 0x3D,
    fn_close = 0x3E,
    fn_read = 0x3F,
    fn_write = 0x40,
    fn_delete = 0x41,
    fn_seek = 0x42, // AL = 0: from the start of the file
    fn_current_dir = 0x47,
    fn_allocate = 0x48,
    fn_free = 0x49,
    fn_resize = 0x4A,
    fn_exit = 0x4C,
    fn_find_first = 0x4E,
    fn_find_next = 0x4F,
    fn_rename = 0x56,
    fn_true_name = 0x60,
    fn_psp_segment = 0x62,
};

// DOS error codes (AX after a call that set the carry flag).
enum : uint16_t {
    dos_file_not_found = 2,
    dos_path_not_found = 3,
    dos_too_many_files = 4,
    dos_access_denied = 5,
    dos_invalid_handle = 6,
    dos_out_of_memory = 8,
    dos_invalid_block = 9,
    dos_invalid_access = 12,
    dos_invalid_drive = 15,
    dos_no_more_files = 18,
    dos_disk_full = 39,     // DOS leaves a short count instead; programs report it so
    dos_fail_on_int24 = 83, // the critical error handler answered Fail
};

} // namespace platform
