// kvx-render: runs the steps of SCENE.COM on the simulated PC and writes what
// the end-to-end tests compare with a real DOS machine: the screen after
// each stage as colour numbers and as PNG, and the "Screen.Pic" it saved.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/vga.hpp"
#include "scene_program.hpp"
#include "simpc/sim.hpp"

namespace fs = std::filesystem;

namespace {

const char usage_text[] =
    "usage: kvx-render [--font FILE] OUTDIR\n"
    "Runs the test scene on the simulated PC with drive C: in OUTDIR/drive (created,\n"
    "must be empty) and writes OUTDIR/stageN.idx (640 x 480 colour numbers, one byte\n"
    "a pixel, row by row) and OUTDIR/stageN.png for stage 1 (drawn and saved),\n"
    "stage 2 (restored) and stage 3 (the text scene). Screen.Pic stays in\n"
    "OUTDIR/drive. FILE: PSF1 or a raw 4,096-byte 8 x 16 font (default: the console\n"
    "font).\n";

fs::path out_dir;
int stages_written = 0;
std::string hook_error;

bool write_indices(const fs::path& path) {
    std::vector<char> bytes(platform::screen_width * platform::screen_height);
    for (int y = 0; y < platform::screen_height; ++y)
        for (int x = 0; x < platform::screen_width; ++x)
            bytes[y * platform::screen_width + x] = char(sim::pixel(x, y));
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

// Runs inside the simulated program: errors are kept for after the run.
void capture_stage(int stage) {
    const std::string base = "stage" + std::to_string(stage);
    if (!write_indices(out_dir / (base + ".idx"))) {
        hook_error = "cannot write " + (out_dir / (base + ".idx")).string();
    } else {
        try {
            sim::write_png((out_dir / (base + ".png")).string());
        } catch (const std::exception& e) {
            hook_error = e.what();
        }
    }
    ++stages_written;
    // The key the program waits for next.
    if (!platform::key_stuff(' ', 0x39)) hook_error = "keyboard buffer full";
}

} // namespace

int main(int argc, char** argv) {
    std::string font;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            font = argv[++i];
        } else if (argv[i][0] == '-' || !dir.empty()) {
            std::fputs(usage_text, stderr);
            return 2;
        } else {
            dir = argv[i];
        }
    }
    if (dir.empty()) {
        std::fputs(usage_text, stderr);
        return 2;
    }

    out_dir = dir;
    const fs::path drive = out_dir / "drive";
    std::error_code ec;
    fs::create_directories(drive, ec);
    if (ec) {
        std::fprintf(stderr, "kvx-render: cannot create %s: %s\n", drive.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // The program never truncates Screen.Pic: an old file would leave stale bytes.
    if (!fs::is_empty(drive, ec) || ec) {
        std::fprintf(stderr, "kvx-render: %s is not an empty folder\n", drive.c_str());
        return 1;
    }

    sim::Config config;
    config.drives = {{'C', drive.string()}};
    config.program = "C:\\SCENE.COM";
    config.font_file = font;
    config.mouse = false;
    config.max_seconds = 60;
    sim::Result result;
    try {
        sim::reset(config);
        result = sim::run([] { e2e::scene_program(capture_stage); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvx-render: %s\n", e.what());
        return 1;
    }
    if (!hook_error.empty()) {
        std::fprintf(stderr, "kvx-render: %s\n", hook_error.c_str());
        return 1;
    }
    if (result.end != sim::Result::quit || stages_written != 3) {
        std::fprintf(stderr, "kvx-render: the scene did not run to its end (%d stages)\n%s\n",
                     stages_written, sim::describe(result).c_str());
        return 1;
    }
    return 0;
}
