// The device calls that work on many pixels at once, on the simulated PC,
// against their pixel-by-pixel definitions on random screens. The DOS
// device must agree with these (the emulator tests compare the two).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>

#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"
#include "sim_support.hpp"

namespace {

using namespace simtest;

// Rows from y on (by dir, at most max_rows, on the screen) where no pixel
// of x1..x2 is a or b and x1 - 1 and x2 + 1 are a or b or off the screen.
int bounded_rows_by_pixels(int x1, int x2, int y, int dir, int max_rows, uint8_t a, uint8_t b) {
    auto stop = [&](int x, int row) {
        uint8_t c = sim::pixel(x, row);
        return c == a || c == b;
    };
    int n = 0;
    for (int row = y; n < max_rows && row >= 0 && row < H; row += dir, ++n) {
        bool bounded = (x1 == 0 || stop(x1 - 1, row)) && (x2 == W - 1 || stop(x2 + 1, row));
        for (int x = x1; x <= x2 && bounded; ++x)
            bounded = !stop(x, row);
        if (!bounded) break;
    }
    return n;
}

// Corridors of random widths and places between walls of the two stop
// colours (either one on any row), over a background of other colours,
// with the odd stop inside or gap in a wall; asked from random rows in
// both directions, also past the screen's edges.
TEST(BoundedRows, CountsTheRowsBetweenWallsPixelByPixel) {
    std::mt19937 rng(77);
    int long_runs = 0;
    for (int round = 0; round < 60; ++round) {
        const uint8_t a = uint8_t(rng() & 15);
        const uint8_t b = round % 3 == 0 ? a : uint8_t(rng() & 15);
        graphics_machine();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                uint8_t c;
                do
                    c = uint8_t(rng() & 15);
                while (c == a || c == b);
                platform::vga_write_pixel(x, y, c);
            }
        const int width = 1 + int(rng() % (round % 2 ? 40 : 640));
        const int x1 = int(rng() % unsigned(W - width + 1)), x2 = x1 + width - 1;
        for (int y = 0; y < H; ++y) {
            if (x1 > 0) platform::vga_write_pixel(x1 - 1, y, rng() & 1 ? a : b);
            if (x2 < W - 1) platform::vga_write_pixel(x2 + 1, y, rng() & 1 ? a : b);
            if (rng() % 200 == 0)
                platform::vga_write_pixel(x1 + int(rng() % unsigned(width)), y, b);
            if (rng() % 200 == 0 && x1 > 0)
                platform::vga_write_pixel(x1 - 1, y, uint8_t(a ^ b ^ 1));
        }
        for (int ask = 0; ask < 8; ++ask) {
            const int y = int(rng() % H), dir = rng() & 1 ? 1 : -1;
            const int max_rows = 1 + int(rng() % 600);
            const int want = bounded_rows_by_pixels(x1, x2, y, dir, max_rows, a, b);
            EXPECT_EQ(platform::vga_bounded_rows(x1, x2, y, dir, max_rows, a, b), want)
                << "round " << round << " columns " << x1 << ".." << x2 << " row " << y << " dir "
                << dir << " max " << max_rows << " colours " << int(a) << "," << int(b);
            long_runs += want >= 50;
        }
    }
    EXPECT_GE(long_runs, 20);
}

// Pixels of vga_line_pixels found the way the DOS device steps: a running
// error that gains rise a pixel and gives back run when the minor
// coordinate moves.
std::set<std::pair<int, int>> stepped_line(int x, int y, int count, int sy, bool x_major,
                                           uint32_t err, uint32_t rise, uint32_t run) {
    std::set<std::pair<int, int>> p;
    int64_t e = int64_t(err) - run;
    int k = 0;
    for (int i = 0; i < count; ++i) {
        p.insert(x_major ? std::pair{x + i, y + sy * k} : std::pair{x + k, y + sy * i});
        e += rise;
        if (e >= 0) {
            e -= run;
            ++k;
        }
    }
    return p;
}

TEST(LinePixels, AgreeWithTheSteppedErrorOfTheDevice) {
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        const bool x_major = round & 1;
        const int sy = round & 2 ? -1 : 1;
        // Up to the largest divisor a 16-bit line gives, and the extremes
        // of the slope: flat, 45 degrees.
        const uint32_t run = 1 + rng() % (round % 3 ? 131070 : 40);
        const uint32_t rise = round % 7 == 0 ? 0 : round % 7 == 1 ? run : rng() % (run + 1);
        const uint32_t err = rng() % run;
        int count = 1 + int(rng() % (x_major ? W : H));
        auto last_k = [&] { return int((uint64_t(err) + uint64_t(count - 1) * rise) / run); };
        while (last_k() >= (x_major ? H : W))
            count = (count + 1) / 2;
        const int along = int(rng() % unsigned((x_major ? W : H) - count + 1));
        const int across = int(rng() % unsigned((x_major ? H : W) - last_k()));
        int x, y;
        if (x_major) {
            x = along;
            y = sy > 0 ? across : H - 1 - across;
        } else {
            x = across;
            y = sy > 0 ? along : H - 1 - along;
        }
        graphics_machine();
        platform::vga_line_pixels(x, y, count, sy, x_major, err, rise, run, 13);
        const auto want = stepped_line(x, y, count, sy, x_major, err, rise, run);
        ASSERT_EQ(want.size(), size_t(count));
        // Every pixel of the stepped line is drawn, and nothing else.
        int drawn = 0, wrong = 0;
        for (int i = 0; i < platform::plane_bytes; ++i)
            drawn += __builtin_popcount(sim::plane(0)[i] | sim::plane(1)[i] | sim::plane(2)[i] |
                                        sim::plane(3)[i]);
        for (auto [px, py] : want)
            wrong += sim::pixel(px, py) != 13;
        ASSERT_TRUE(drawn == count && wrong == 0)
            << "round " << round << " at " << x << "," << y << " count " << count << " err " << err
            << " rise " << rise << " run " << run << ": " << drawn << " drawn, " << wrong
            << " missing";
    }
}

uint16_t far_block(uint32_t bytes) {
    uint16_t seg = 0;
    EXPECT_EQ(platform::allocate_paragraphs(uint16_t((bytes + 15) / 16), seg), 0);
    return seg;
}

// Rows of plane bytes out to far memory, packed, and back to another
// place with the first and last byte of every row under a mask.
TEST(RectCopies, MoveThePlaneBytesOfEveryRow) {
    std::mt19937 rng(9);
    for (int round = 0; round < 40; ++round) {
        graphics_machine();
        paint(noise(unsigned(round)));
        const uint16_t n = uint16_t(1 + rng() % 80), rows = uint16_t(1 + rng() % H);
        const int plane = int(rng() % 4);
        const uint16_t from = uint16_t((rng() % unsigned(H - rows + 1)) * 80 + rng() % (81 - n));
        const uint16_t to = uint16_t((rng() % unsigned(H - rows + 1)) * 80 + rng() % (81 - n));
        const uint8_t first = uint8_t(rng()), last = uint8_t(round % 4 ? rng() : 0xFF);
        const uint16_t seg = far_block(uint32_t(n) * rows + 16), off = uint16_t(rng() % 16);
        const std::string all_before = planes();
        const std::string before = plane_snapshot(plane);
        platform::vga_rect_to_far(plane, from, n, rows, seg, off);
        for (uint16_t r = 0; r < rows; ++r)
            for (uint16_t i = 0; i < n; ++i)
                ASSERT_EQ(platform::peek(seg, uint16_t(off + r * n + i)),
                          uint8_t(before[size_t(from + r * 80 + i)]))
                    << "round " << round << " row " << r << " byte " << i;
        platform::vga_far_to_rect(plane, seg, off, to, n, rows, first, last);
        std::string want = before;
        for (uint16_t r = 0; r < rows; ++r)
            for (uint16_t i = 0; i < n; ++i) {
                uint8_t mask = uint8_t((i == 0 ? first : 0xFF) & (i == n - 1 ? last : 0xFF));
                char& d = want[size_t(to + r * 80 + i)];
                uint8_t s = uint8_t(before[size_t(from + r * 80 + i)]);
                d = char((uint8_t(d) & ~mask) | (s & mask));
            }
        std::string all_want = all_before;
        all_want.replace(size_t(plane) * platform::plane_bytes, platform::plane_bytes, want);
        EXPECT_TRUE(planes() == all_want) << "round " << round << " plane " << plane;
        EXPECT_EQ(platform::free_paragraphs(seg), 0);
    }
}

} // namespace
