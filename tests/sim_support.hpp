// Support shared by the tests on the simulated PC: input events, a scratch
// host folder to map as a drive, and snapshots of the screen.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/mouse.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"
#include "simpc/sim.hpp"

namespace simtest {

namespace fs = std::filesystem;

// ---- Input events ----

inline sim::Event key(uint8_t ascii, uint8_t scan) {
    sim::Event e;
    e.kind = sim::Event::key;
    e.ascii = ascii;
    e.scan = scan;
    return e;
}
inline sim::Event enter() {
    return key(13, 0x1C);
}
inline sim::Event esc() {
    return key(27, 0x01);
}
inline sim::Event down() {
    return key(0, 0x50);
}
inline sim::Event wait(double seconds) {
    sim::Event e;
    e.kind = sim::Event::wait;
    e.seconds = seconds;
    return e;
}
inline sim::Event click(int x, int y, uint16_t buttons = 1) {
    sim::Event e;
    e.kind = sim::Event::click;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
}
inline sim::Event press(int x, int y, uint16_t buttons = 1) {
    sim::Event e = click(x, y, buttons);
    e.kind = sim::Event::press;
    return e;
}
inline sim::Event release() {
    sim::Event e;
    e.kind = sim::Event::release;
    return e;
}
inline sim::Event shot(const std::string& file) {
    sim::Event e;
    e.kind = sim::Event::shot;
    e.file = file;
    return e;
}

// ---- Scratch host folder ----

// A fresh host folder, removed with everything in it afterwards. Paths
// given to write, read and exists are host paths below it, exact case;
// the *_dos ones take a DOS path such as "MENU\\LASTDIR.DAT" and find it
// without regard to case, as the simulated PC does.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "kvx-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder from " + pattern);
        root_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& root() const { return root_; }
    std::string at(const std::string& rel) const { return (root_ / rel).string(); }

    void mkdir(const std::string& rel) const { fs::create_directories(root_ / rel); }
    void write(const std::string& rel, const std::string& bytes) const {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    // Empty when the file does not exist.
    std::string read(const std::string& rel) const { return contents(root_ / rel); }
    bool exists(const std::string& rel) const { return fs::exists(root_ / rel); }

    // The host entry for dos_rel; empty when it does not exist.
    fs::path find_dos(const std::string& dos_rel) const {
        fs::path here = root_;
        size_t start = 0;
        while (start <= dos_rel.size()) {
            size_t end = dos_rel.find('\\', start);
            if (end == std::string::npos) end = dos_rel.size();
            const std::string part = upper(dos_rel.substr(start, end - start));
            bool found = false;
            if (fs::is_directory(here)) {
                for (const auto& entry : fs::directory_iterator(here)) {
                    if (upper(entry.path().filename().string()) == part) {
                        here = entry.path();
                        found = true;
                        break;
                    }
                }
            }
            if (!found) return {};
            start = end + 1;
        }
        return here;
    }
    bool exists_dos(const std::string& dos_rel) const { return !find_dos(dos_rel).empty(); }
    // Names the missing file rather than reading as empty.
    std::string read_dos(const std::string& dos_rel) const {
        const fs::path p = find_dos(dos_rel);
        if (p.empty()) return "<missing " + dos_rel + ">";
        return contents(p);
    }

  private:
    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string upper(std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        return s;
    }
    fs::path root_;
};

// ---- The screen ----

constexpr int W = platform::screen_width;
constexpr int H = platform::screen_height;

// A fresh machine in the 640 x 480 mode, all pixels 0.
inline void graphics_machine(const sim::Config& config = sim::Config{}) {
    sim::reset(config);
    platform::set_video_mode(platform::mode_graphics);
}

// Colour numbers of every pixel.
struct Screen {
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(W) * H);
    uint8_t& at(int x, int y) { return px[size_t(y) * W + x]; }
    uint8_t at(int x, int y) const { return px[size_t(y) * W + x]; }
    bool operator==(const Screen& o) const { return px == o.px; }
};

inline Screen snapshot() {
    Screen s;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            s.at(x, y) = sim::pixel(x, y);
    return s;
}

inline void paint(const Screen& s) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            platform::vga_write_pixel(x, y, s.at(x, y));
}

inline Screen noise(unsigned seed) {
    std::mt19937 rng(seed);
    Screen s;
    for (auto& p : s.px)
        p = uint8_t(rng() & 15);
    return s;
}

// want(x, y) gives the expected colour, or -1 for "not checked". A failure
// names the first pixels that differ.
inline ::testing::AssertionResult screen_is(const std::function<int(int, int)>& want) {
    std::ostringstream out;
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int w = want(x, y);
            if (w < 0) continue;
            int got = sim::pixel(x, y);
            if (got != w && ++bad <= 8)
                out << " (" << x << "," << y << ") is " << got << " not " << w << ";";
        }
    if (bad == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad << " pixels differ:" << out.str();
}

inline ::testing::AssertionResult screen_is(const Screen& want) {
    return screen_is([&](int x, int y) { return int(want.at(x, y)); });
}

// The bytes of plane p, and of all four planes in order.
inline std::string plane_snapshot(int p) {
    return std::string(reinterpret_cast<const char*>(sim::plane(p)), platform::plane_bytes);
}
inline std::string planes() {
    std::string all;
    for (int p = 0; p < 4; ++p)
        all += plane_snapshot(p);
    return all;
}

// Pixel colours found in a rectangle, inclusive, as a bit set.
inline unsigned colours_in(int x1, int y1, int x2, int y2) {
    unsigned set = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            set |= 1u << sim::pixel(x, y);
    return set;
}
inline unsigned bits(std::initializer_list<int> colours) {
    unsigned set = 0;
    for (int c : colours)
        set |= 1u << c;
    return set;
}

} // namespace simtest
