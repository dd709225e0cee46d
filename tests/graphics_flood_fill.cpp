// The 4-connected flood fill: containment, the stop rules, and agreement
// with a plain breadth-first fill on random screens, also when its span
// stack overflows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <random>

#include "platform/flood_fill_stack.hpp"
#include "platform/graphics.hpp"
#include "sim_support.hpp"

namespace {

using namespace simtest;

// The fill's meaning, written the obvious way: every pixel reachable from
// the seed through horizontal and vertical steps over pixels that are
// neither the fill nor the border colour.
Screen reference_fill(Screen s, int x, int y, uint8_t f, uint8_t b) {
    auto open = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= W || py >= H) return false;
        uint8_t c = s.at(px, py);
        return c != f && c != b;
    };
    if (!open(x, y)) return s;
    std::deque<std::pair<int, int>> queue{{x, y}};
    s.at(x, y) = f;
    while (!queue.empty()) {
        auto [px, py] = queue.front();
        queue.pop_front();
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& d : steps)
            if (open(px + d[0], py + d[1])) {
                s.at(px + d[0], py + d[1]) = f;
                queue.push_back({px + d[0], py + d[1]});
            }
    }
    return s;
}

// Restores the full stack however a test ends.
struct StackLimit {
    explicit StackLimit(uint16_t n) { platform::set_flood_fill_stack_limit(n); }
    ~StackLimit() { platform::set_flood_fill_stack_limit(0); }
};

// A background of random colours other than f and b, so that the region
// is exactly what the drawn borders enclose.
Screen background(unsigned seed, uint8_t f, uint8_t b) {
    std::mt19937 rng(seed);
    Screen s;
    for (auto& p : s.px) {
        uint8_t c;
        do
            c = uint8_t(rng() & 15);
        while (c == f || c == b);
        p = c;
    }
    return s;
}

TEST(FloodFill, FillsExactlyTheEnclosedArea) {
    graphics_machine();
    Screen bg = background(1, 4, 15);
    paint(bg);
    platform::draw_box(101, 53, 317, 211, 15);
    platform::flood_fill(200, 100, 4, 15);
    EXPECT_TRUE(screen_is([&](int x, int y) {
        if (x >= 102 && x <= 316 && y >= 54 && y <= 210) return 4;
        if ((x == 101 || x == 317) && y >= 53 && y <= 211) return 15;
        if ((y == 53 || y == 211) && x >= 101 && x <= 317) return 15;
        return int(bg.at(x, y));
    }));
}

// A diamond of 45-degree lines: its border pixels touch only at corners,
// which a 4-connected fill may not pass.
TEST(FloodFill, DoesNotLeakThroughDiagonalGaps) {
    graphics_machine();
    Screen bg = background(2, 9, 0);
    paint(bg);
    const int cx = 300, cy = 200, r = 90;
    platform::draw_line(cx, cy - r, cx + r, cy, 0);
    platform::draw_line_to(cx, cy + r, 0);
    platform::draw_line_to(cx - r, cy, 0);
    platform::draw_line_to(cx, cy - r, 0);
    platform::flood_fill(cx, cy, 9, 0);
    EXPECT_TRUE(screen_is([&](int x, int y) {
        int d = std::abs(x - cx) + std::abs(y - cy);
        if (d < r) return 9;
        if (d == r) return 0;
        return int(bg.at(x, y));
    }));
}

TEST(FloodFill, FillColourEqualToBorderColour) {
    graphics_machine();
    Screen bg = background(3, 6, 6);
    paint(bg);
    platform::draw_circle(400, 300, 60, 6);
    platform::flood_fill(400, 300, 6, 6);
    Screen want = reference_fill(snapshot(), 400, 300, 6, 6);
    int filled = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double d = std::hypot(x - 400, y - 300);
            if (d < 59) {
                EXPECT_EQ(sim::pixel(x, y), 6) << x << "," << y;
            } else if (d > 61) {
                EXPECT_EQ(sim::pixel(x, y), bg.at(x, y)) << x << "," << y;
            }
            filled += sim::pixel(x, y) == 6;
        }
    EXPECT_TRUE(screen_is(want));
    EXPECT_GT(filled, 10000);
}

// Pixels already in the fill colour count as filled: they stop the fill
// like the border does.
TEST(FloodFill, PixelsAlreadyInTheFillColourStopIt) {
    graphics_machine();
    platform::draw_box(10, 10, 200, 100, 15);
    platform::draw_line(100, 11, 100, 99, 4); // a wall in the fill colour
    platform::flood_fill(50, 50, 4, 15);
    EXPECT_TRUE(screen_is([](int x, int y) {
        if (x == 100 && y >= 11 && y <= 99) return 4;
        if (x >= 11 && x <= 199 && y >= 11 && y <= 99) return x < 100 ? 4 : 0;
        if (x >= 10 && x <= 200 && y >= 10 && y <= 100) return 15;
        return 0;
    }));
}

TEST(FloodFill, SeedsThatDoNothing) {
    graphics_machine();
    Screen bg = noise(4);
    paint(bg);
    platform::draw_box(50, 50, 150, 150, 15);
    platform::draw_pixel(100, 100, 4);
    Screen before = snapshot();
    const int seeds[][2] = {{50, 80}, {100, 100}, {-1, 100}, {100, -1}, {640, 5}, {5, 480}};
    for (auto& s : seeds) {
        platform::flood_fill(s[0], s[1], 4, 15);
        EXPECT_TRUE(screen_is(before)) << "seed " << s[0] << "," << s[1];
    }
}

TEST(FloodFill, OpenScreenFillsToTheEdges) {
    graphics_machine();
    platform::flood_fill(639, 479, 3, 15);
    EXPECT_TRUE(screen_is([](int, int) { return 3; }));
}

// Random screens of scattered walls, filled from many seeds, with stacks
// from one entry (the overflow bitmap from the first push) to the full one.
TEST(FloodFill, AgreesWithABreadthFirstFillOnRandomScreens) {
    std::mt19937 rng(20240611);
    int large = 0; // regions of thousands of pixels, where the stack matters
    for (int round = 0; round < 25; ++round) {
        const uint8_t f = uint8_t(rng() & 15);
        const uint8_t b = round % 5 == 0 ? f : uint8_t(rng() & 15);
        // Around 40 % the open pixels just still connect across the screen,
        // which gives large, tangled regions.
        const unsigned density = 25 + rng() % 18; // percent of stopping pixels
        Screen s;
        for (auto& p : s.px) {
            unsigned r = rng() % 100;
            if (r < density) {
                p = r % 3 == 0 ? f : b;
                continue;
            }
            do
                p = uint8_t(rng() & 15);
            while (p == f || p == b);
        }
        int x, y;
        do {
            x = int(rng() % W);
            y = int(rng() % H);
        } while (s.at(x, y) == f || s.at(x, y) == b);
        const uint16_t limits[] = {1, 2, 3, 7, 0};
        const uint16_t limit = limits[round % 5];
        graphics_machine();
        paint(s);
        for (int k = 0; k < 6; ++k) {
            int a = int(rng() % W), c = int(rng() % H);
            platform::draw_line(a, c, int(rng() % W), int(rng() % H), b);
        }
        Screen before = snapshot();
        Screen want = reference_fill(before, x, y, f, b);
        if (std::count(want.px.begin(), want.px.end(), f) -
                std::count(before.px.begin(), before.px.end(), f) >
            5000)
            ++large;
        StackLimit stack(limit);
        platform::flood_fill(x, y, f, b);
        ASSERT_TRUE(screen_is(want)) << "round " << round << " seed " << x << "," << y << " fill "
                                     << int(f) << " border " << int(b) << " stack " << limit;
    }
    EXPECT_GE(large, 12);
}

// A comb with more teeth than the stack has entries, also from the middle
// of a tooth, still fills exactly its own area.
TEST(FloodFill, CombThatOverflowsTheStack) {
    for (int seed_x : {5, 321}) {
        graphics_machine();
        Screen bg = background(5, 12, 1);
        paint(bg);
        // Teeth one pixel wide, one pixel apart, hanging from a bar at the top.
        platform::draw_box(0, 0, 639, 479, 1);
        for (int x = 2; x < 638; x += 2)
            platform::draw_line(x, 10, x, 470, 1);
        // Some gaps closed at both ends: separate areas.
        for (int x = 3; x < 600; x += 40) {
            platform::draw_pixel(x, 10, 1);
            platform::draw_pixel(x, 470, 1);
        }
        Screen want = reference_fill(snapshot(), seed_x, 300, 12, 1);
        platform::flood_fill(seed_x, 300, 12, 1);
        ASSERT_TRUE(screen_is(want)) << "seed x " << seed_x;
        EXPECT_EQ(sim::pixel(3, 300), bg.at(3, 300)) << "a closed pocket was filled";
    }
}

} // namespace

// Each fill that overflows its stack borrows a 38,400-byte block from DOS;
// more of them than conventional memory holds must still work.
TEST(FloodFill, OverflowingFillsGiveTheirMemoryBack) {
    graphics_machine();
    StackLimit stack(1);
    for (int round = 0; round < 24; ++round) {
        const uint8_t fill = uint8_t(1 + round % 2);
        platform::flood_fill(320, 240, fill, 15);
        ASSERT_EQ(sim::pixel(0, 0), fill) << "round " << round;
        ASSERT_EQ(sim::pixel(639, 479), fill) << "round " << round;
    }
    uint16_t seg = 0;
    EXPECT_EQ(platform::allocate_paragraphs(platform::plane_bytes / 16, seg), 0);
}
