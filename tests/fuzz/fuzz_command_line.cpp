// Fuzzes the command-line parser with arbitrary command tails.
// Build: clang++ -std=c++17 -fsanitize=fuzzer,address,undefined -I src
//   tests/fuzz/fuzz_command_line.cpp src/shell/command_line_parse.cpp
//   src/launch/command_words.cpp src/shell/program_state.cpp
#include <stddef.h>
#include <stdint.h>

#include "shell/command_line.hpp"
#include "shell/program_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char tail[platform::command_tail_capacity]; // as much as the PSP holds
    const unsigned n = size < sizeof tail ? static_cast<unsigned>(size) : sizeof tail;
    for (unsigned i = 0; i < n; ++i)
        tail[i] = static_cast<char>(data[i]);

    kvx::g = kvx::ProgramState{};
    const bool help = kvx::parse_command_line(tail, n);
    (void)kvx::tail_has_nowritedir(tail, n);

    // What the rest of the program relies on after parsing.
    if (kvx::g.num_commands < 0 || kvx::g.num_commands > kvx::max_words) __builtin_trap();
    if (!help && kvx::g.menu.empty()) __builtin_trap();
    if (kvx::g.skip_title < 0 || kvx::g.windows < 0) __builtin_trap();
    for (const kvx::WordString& w : kvx::g.command_line)
        if (w.overflowed) __builtin_trap();

    (void)kvx::read_number(tail, n);
    return 0;
}
