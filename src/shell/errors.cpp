#include "shell/errors.hpp"

#include "platform/dos_numbers.hpp"
#include "platform/process.hpp"
#include "shell/fixed_string.hpp"
#include "shell/program_state.hpp"

namespace kvx {

uint16_t error_from_dos(uint16_t dos_code) {
    switch (dos_code) {
    case platform::dos_file_not_found:
        return error_file_not_found;
    case platform::dos_path_not_found:
        return error_path_not_found;
    case platform::dos_too_many_files:
        return error_too_many_files;
    case platform::dos_access_denied:
        return error_access;
    default:
        return dos_code;
    }
}

void fail(uint16_t number, const char* what, const char* subject) {
    // Room for the longest report and a whole path behind it.
    FixedString<200 + PathString::capacity * 2> text;
    text.append(what);
    if (subject && *subject) {
        text.append(": ");
        text.append(subject);
    }
    platform::fatal(number, text.c_str());
}

void fail_dos(uint16_t dos_code, const char* what, const char* subject) {
    fail(error_from_dos(dos_code), what, subject);
}

} // namespace kvx
