// korvanix-scan on Linux: options, host folders and output around the
// portable scanner. Shared by the tool's main and its tests.
#pragma once
#include <cstdio>

namespace kvxtool {

// Runs the tool with argv as from main; writes what it did to out and
// usage errors (and, on a terminal, the progress) to err. Returns the exit
// status.
[[nodiscard]] int run_scan(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

} // namespace kvxtool
