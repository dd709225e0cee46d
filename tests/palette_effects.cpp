// Blackout and palette restore around drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "palette/palette.hpp"
#include "platform/graphics.hpp"
#include "platform/video.hpp"
#include "simpc/sim.hpp"

namespace {

std::vector<uint8_t> registers() {
    const uint8_t* p = sim::palette_registers();
    return std::vector<uint8_t>(p, p + 17);
}

bool screen_black() {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb = sim::screen_rgb(w, h);
    return std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; });
}

TEST(Palette, BlackoutHidesDrawingAndRestoreShowsIt) {
    sim::reset(sim::Config{});
    kvx::set_graphics_mode();
    EXPECT_EQ(sim::video_mode(), platform::mode_graphics);
    const std::vector<uint8_t> mode_palette = registers();
    ASSERT_NE(mode_palette, std::vector<uint8_t>(17, 0));

    kvx::blackout();
    EXPECT_EQ(registers(), std::vector<uint8_t>(17, 0)); // the border too
    kvx::blackout();
    EXPECT_EQ(registers(), std::vector<uint8_t>(17, 0));
    for (int c = 0; c < 16; ++c)
        platform::draw_filled_box(40 * c, 0, 40 * c + 39, 479, uint8_t(c));
    EXPECT_TRUE(screen_black());

    kvx::restore_palette();
    EXPECT_EQ(registers(), mode_palette);
    EXPECT_FALSE(screen_black());
}

// The saved palette is the one read when the mode was set, whatever was
// loaded since.
TEST(Palette, RestoreBringsBackThePaletteOfTheModeSet) {
    sim::reset(sim::Config{});
    kvx::set_graphics_mode();
    const std::vector<uint8_t> mode_palette = registers();
    uint8_t other[17];
    for (int i = 0; i < 17; ++i)
        other[i] = uint8_t(63 - i);
    platform::set_palette_registers(other);
    kvx::restore_palette();
    EXPECT_EQ(registers(), mode_palette);
}

} // namespace
