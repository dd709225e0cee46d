// The options of the scanner, parsed once for both its targets: on Linux
// --out DIR, --name FILE, --title TEXT, --depth N, --all, --update,
// --dry-run, --force, --drive L=DIR; on DOS the same with "/" or "--", in
// any case (no --drive: DOS has its drives). Portable: no heap.
#pragma once

namespace kvxscan {

enum class Spelling { dos, posix }; // KVXSCAN, korvanix-scan

constexpr unsigned max_folders = 8;
constexpr unsigned max_drives = 26;

struct ScanOptions {
    const char* out = nullptr; // null: the current directory
    const char* name = "MENU.DAT";
    const char* title = nullptr;
    unsigned depth = 3;
    bool all = false;
    bool update = false;
    bool dry_run = false;
    bool force = false;
    const char* folders[max_folders] = {};
    unsigned folder_count = 0;
    const char* drives[max_drives] = {}; // "C=DIR", Linux only
    unsigned drive_count = 0;
};

enum class ScanRequest { scan, help, version, bad };

// Parses words; for bad, problem says what is wrong and culprit names the
// word (or is null).
ScanRequest parse_scan_options(const char* const* words, unsigned count, Spelling spelling,
                               ScanOptions& options, const char*& problem, const char*& culprit);

} // namespace kvxscan
