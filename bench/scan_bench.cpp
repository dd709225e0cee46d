// kvx-scan-bench: times the scanner on Linux over trees of program folders
// written to a scratch folder, at three sizes, so that the cost per folder
// shows whether it grows with the collection. Build it without the
// sanitizers (bench/run-scan.sh does).
//
// Usage: kvx-scan-bench [FOLDERS]   (the largest tree; default 10000)
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "menucheck/menu_check.hpp"
#include "menuscan/host_store.hpp"
#include "menuscan/memory_folders.hpp"
#include "menuscan/posix_folders.hpp"
#include "menuscan/scanner.hpp"

namespace fs = std::filesystem;

namespace {

struct Quiet : kvx::ScanReport {
    void finding(const kvx::Finding&) override {}
};

// folders folders in three levels below GAMES: 10 groups, each of
// sections, each of program folders with a FILE_ID.DIZ and a save folder
// (which holds no program). Half the folders hold programs.
struct Tree {
    unsigned groups = 10, sections, games;
};

Tree shape(unsigned folders) {
    // groups * sections * games * 2 = folders, with 70 sections of at
    // most 74 so that the set fits the first menu's 75 links.
    Tree t;
    t.sections = 7;
    t.games = folders / (2 * t.groups * t.sections);
    return t;
}

void write_tree(const fs::path& root, const Tree& t) {
    char name[64];
    for (unsigned g = 0; g < t.groups; ++g)
        for (unsigned s = 0; s < t.sections; ++s)
            for (unsigned p = 0; p < t.games; ++p) {
                std::snprintf(name, sizeof name, "GAMES/G%02u/S%u/P%03u", g, s, p);
                const fs::path dir = root / name;
                fs::create_directories(dir / "SAVE");
                std::ofstream(dir / "GAME.EXE") << std::string(100 + p, 'x');
                std::ofstream(dir / "SETUP.EXE") << "x";
                std::ofstream(dir / "FILE_ID.DIZ") << "Game " << p << " of section " << s << "\r\n";
            }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    const unsigned largest = argc > 1 ? static_cast<unsigned>(atoi(argv[1])) : 10000;
    if (largest < 400) {
        std::fprintf(stderr, "kvx-scan-bench: at least 400 folders\n");
        return 2;
    }
    std::printf("%-28s %8s %9s %10s %12s\n", "case", "folders", "programs", "seconds", "us/folder");
    for (unsigned folders : {largest / 4, largest / 2, largest}) {
        char pattern[] = "/tmp/kvx-scan-bench-XXXXXX";
        if (!mkdtemp(pattern)) return 2;
        const fs::path root = pattern;
        const Tree t = shape(folders);
        write_tree(root, t);
        fs::create_directories(root / "OUT");
        double best = 1e9;
        kvx::ScanResult r;
        // The first run warms the host's caches; the best of the rest counts.
        for (int run = 0; run < 4; ++run) {
            kvx::PosixFolders source;
            source.map_drive('C', root.string());
            std::string dos, error;
            if (!source.dos_path((root / "GAMES").string(), dos, error)) return 2;
            const char* roots[] = {dos.c_str()};
            kvx::ScanOptions o;
            o.folders = roots;
            o.folder_count = 1;
            o.depth = 4; // the save folders too
            kvx::HostStore store((root / "OUT").string(), false, stdout);
            Quiet quiet;
            const auto t0 = std::chrono::steady_clock::now();
            r = kvx::scan_collection(source, store, quiet, o);
            if (run) best = std::min(best, seconds_since(t0));
        }
        if (r.status != 0) {
            std::fprintf(stderr, "kvx-scan-bench: the scan ended with status %d\n", r.status);
            return 1;
        }
        std::printf("%-28s %8lu %9lu %10.3f %12.2f\n", "Linux folders, write menus",
                    static_cast<unsigned long>(r.folders), static_cast<unsigned long>(r.programs),
                    best, 1e6 * best / r.folders);
        fs::remove_all(root);
    }
    return 0;
}
