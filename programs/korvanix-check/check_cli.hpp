// korvanix-check on Linux: options, files and output around the portable
// checker. Shared by the tool's main and its tests.
#pragma once
#include <cstdio>

namespace kvxtool {

// Runs the tool with argv as from main; writes findings to out and usage
// errors to err. Returns the exit status.
[[nodiscard]] int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

} // namespace kvxtool
