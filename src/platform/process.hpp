// DOS process services (INT 21h): the program segment prefix, far memory
// blocks and the ways a program ends. Calls that can fail return 0 or the
// DOS error code.
#pragma once
#include <stdint.h>

namespace platform {

// Offsets in the program segment prefix.
enum : uint16_t {
    psp_environment = 0x2C, // segment of the environment block
    psp_tail_length = 0x80,
    psp_tail = 0x81, // the command tail, closed by a CR
};
// Bytes from psp_tail to the end of the PSP: the tail and its CR, so a
// tail has at most longest_command_tail characters.
constexpr unsigned command_tail_capacity = 127;
constexpr unsigned longest_command_tail = command_tail_capacity - 1;

// DOS keeps an environment block below 32 KiB.
constexpr uint16_t environment_limit = 32768;

uint16_t psp_segment(); // 62h

// 48h: a block of far memory for the whole run.
[[nodiscard]] uint16_t allocate_paragraphs(uint16_t paragraphs, uint16_t& seg);
// 48h for at most paragraphs: when DOS has less, the largest block it
// has. got receives the size taken (0, and the error, when none is free).
[[nodiscard]] uint16_t allocate_up_to(uint16_t paragraphs, uint16_t& seg, uint16_t& got);
// 49h: gives a block from allocate_paragraphs back.
[[nodiscard]] uint16_t free_paragraphs(uint16_t seg);

// How a run ended; the sim reports it, DOS only needs it to decide whether
// the start-up video mode and cursor shape are put back.
enum class EndKind : uint8_t { launch, quit, usage, error };

// Ends the program (4Ch). Every kind but launch sets the start-up video
// mode again if it differs and restores the start-up cursor shape.
[[noreturn]] void end_program(EndKind kind, uint8_t errorlevel);

// The report numbers the platform stops with itself; the program's others
// are in shell/errors.hpp.
enum : uint16_t { error_out_of_memory = 7, error_internal = 255 };
constexpr uint8_t highest_errorlevel = 255;

// Ends the program after an error: the start-up video mode comes back so
// that the report is readable at the prompt, then the report
// "Korvanix error <number>: <what>" is written and the errorlevel is the
// number (at most highest_errorlevel).
[[noreturn]] void fatal(uint16_t number, const char* what);

} // namespace platform
