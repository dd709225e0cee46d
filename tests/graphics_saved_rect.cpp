// Screen rectangles saved to far memory and put back.
#include <gtest/gtest.h>

#include "platform/graphics.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "sim_support.hpp"

namespace {

using namespace simtest;

uint16_t far_buffer(uint32_t bytes) {
    uint16_t seg = 0;
    EXPECT_EQ(platform::allocate_paragraphs(uint16_t((bytes + 15) / 16), seg), 0);
    return seg;
}

// Save, paint the whole screen over, put back: the rectangle (clipped to
// the screen) is what it was and nothing else changed, also where a byte
// holds pixels both inside and outside it.
TEST(SavedRect, RoundTripChangesOnlyTheRectangle) {
    struct Case {
        int x1, y1, x2, y2;
        uint32_t size;
    } cases[] = {
        {13, 7, 301, 150, 8 + 4 * 144 * 37},    // edges inside bytes
        {301, 150, 13, 7, 8 + 4 * 144 * 37},    // corners in any order
        {152, 112, 480, 304, 8 + 4 * 193 * 42}, // the title box area
        {5, 5, 5, 5, 8 + 4},
        {16, 0, 23, 479, 8 + 4 * 480},
        {-20, -30, 9, 4, 8 + 4 * 5 * 2},
        {630, 470, 900, 900, 8 + 4 * 10 * 2},
        {0, 0, 639, 479, 8 + 4 * 480 * 80}, // more than 64 KiB
    };
    for (const Case& c : cases) {
        graphics_machine();
        uint16_t seg = far_buffer(c.size);
        Screen original = noise(unsigned(c.x1 * 7 + c.y2));
        paint(original);
        EXPECT_EQ(platform::save_rect(c.x1, c.y1, c.x2, c.y2, seg), c.size);
        platform::draw_filled_box(0, 0, 639, 479, 5);
        platform::restore_rect(seg);
        const int l = std::max(0, std::min(c.x1, c.x2)), r = std::min(639, std::max(c.x1, c.x2));
        const int t = std::max(0, std::min(c.y1, c.y2)), b = std::min(479, std::max(c.y1, c.y2));
        EXPECT_TRUE(screen_is([&](int x, int y) {
            return x >= l && x <= r && y >= t && y <= b ? original.at(x, y) : 5;
        })) << c.x1
            << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(SavedRect, NothingOnTheScreenPutsNothingBack) {
    graphics_machine();
    uint16_t seg = far_buffer(64);
    paint(noise(9));
    EXPECT_EQ(platform::save_rect(-50, 10, -1, 20, seg), 8u);
    Screen painted = noise(10);
    paint(painted);
    platform::restore_rect(seg);
    EXPECT_TRUE(screen_is(painted));
}

} // namespace
