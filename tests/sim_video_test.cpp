// Video BIOS, font, palette and screenshots of the simulated PC.
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/memory.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"
#include "sim_support.hpp"
#include "simpc/sim.hpp"

using namespace platform;

namespace {

// A font whose glyphs differ in every row, with a blank space and glyph
// 219 all set as in code page 437.
std::string test_font() {
    std::string f(4096, '\0');
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 16; ++r)
            f[size_t(c * 16 + r)] = char(c == 219 ? 0xFF : c == ' ' ? 0 : c * 7 + r * 29 + 1);
    return f;
}

uint8_t glyph_row(const std::string& font, uint8_t c, int r) {
    return uint8_t(font[size_t(c * 16 + r)]);
}

class SimVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        font = test_font();
        dir.write("font.bin", font);
        config.drives = {{'C', dir.root().string()}};
        config.font_file = dir.at("font.bin");
        sim::reset(config);
    }

    // Checks every pixel of cell (row, col): glyph pixels glyph_colour,
    // the others other_colour.
    void expect_cell(int row, int col, uint8_t ch, uint8_t glyph_colour, uint8_t other_colour) {
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 8; ++k) {
                bool on = glyph_row(font, ch, r) & (0x80 >> k);
                ASSERT_EQ(sim::pixel(col * 8 + k, row * 16 + r), on ? glyph_colour : other_colour)
                    << "cell " << row << "," << col << " pixel " << k << "," << r;
            }
    }

    simtest::TempDir dir;
    sim::Config config;
    std::string font;
};

TEST_F(SimVideo, FontIsInRomWhereTheBiosSaysAndMatchesTheFile) {
    uint16_t seg = 0, off = 0;
    get_font_address(seg, off);
    EXPECT_EQ(seg, 0xC000);
    EXPECT_EQ(off, config.font_offset);
    for (int i = 0; i < 4096; i += 97)
        EXPECT_EQ(peek_linear(seg, off + uint32_t(i)), uint8_t(font[size_t(i)]));

    // The offset can lie high in the segment.
    config.font_offset = 0xE000;
    sim::reset(config);
    get_font_address(seg, off);
    EXPECT_EQ(peek_linear(seg, 0xE000u + 16 * 255 + 15), glyph_row(font, 255, 15));
}

TEST_F(SimVideo, FontFilesOfEveryKindAndTheirErrors) {
    // PSF1 (with a Unicode table), PSF2 and gzip are read; the default is
    // the console font of Debian's console-data.
    std::string psf1 = std::string("\x36\x04\x02\x10", 4) + font + std::string(600, '\xFF');
    dir.write("f.psf", psf1);
    std::string psf2(32, '\0');
    const uint32_t header[8] = {0x864AB572, 0, 32, 0, 256, 16, 16, 8};
    memcpy(psf2.data(), header, sizeof header);
    dir.write("f.psf2", psf2 + font);
    gzFile gz = gzopen(dir.at("f.psf.gz").c_str(), "wb");
    gzwrite(gz, psf1.data(), unsigned(psf1.size()));
    gzclose(gz);
    for (const char* ok : {"f.psf", "f.psf2", "f.psf.gz"}) {
        config.font_file = dir.at(ok);
        ASSERT_NO_THROW(sim::reset(config)) << ok;
        EXPECT_EQ(peek_linear(0xC000, config.font_offset + 16u * 'A' + 3), glyph_row(font, 'A', 3))
            << ok;
    }
    config.font_file = "";
    EXPECT_NO_THROW(sim::reset(config));

    struct Bad {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Bad bad[] = {
        {"short.bin", std::string(4095, 'x'), "neither a PSF font"},
        {"tall.psf", std::string("\x36\x04\x00\x08", 4) + font, "not 16"},
        {"cut.psf", std::string("\x36\x04\x00\x10", 4) + font.substr(0, 1000), "truncated"},
        {"wide.psf2",
         std::string(reinterpret_cast<const char*>(header), 28) + std::string("\x10\0\0\0", 4) +
             font,
         "not 8 x 16"},
        {"broken.gz", std::string("\x1f\x8b\x08\x00garbage", 11), "font file"},
    };
    for (const Bad& b : bad) {
        dir.write(b.name, b.bytes);
        config.font_file = dir.at(b.name);
        try {
            sim::reset(config);
            ADD_FAILURE() << b.name << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.name), std::string::npos) << e.what();
        }
    }
    config.font_file = dir.at("missing.psf");
    EXPECT_THROW(sim::reset(config), std::runtime_error);
}

TEST_F(SimVideo, WriteStringReplacesOrExclusiveOrsAsTheBiosDoes) {
    set_video_mode(mode_graphics);
    vga_fill_rect(0, 0, 639, 479, 9);
    // Without bit 7 the whole cell is repainted: glyph in the colour, the
    // rest black.
    bios_write_string(1, 2, 0x0E, "AB", 2);
    expect_cell(1, 2, 'A', 14, 0);
    expect_cell(1, 3, 'B', 14, 0);
    EXPECT_EQ(sim::pixel(8 * 4, 16), 9); // the next cell is untouched
    // With bit 7 glyph pixels are exclusive-ored and the rest kept.
    bios_write_string(3, 0, 0x8C, "Q", 1);
    expect_cell(3, 0, 'Q', 9 ^ 0x0C, 9);
    // Bits 4..6 of the attribute play no part.
    bios_write_string(5, 0, 0x3C, "Z", 1);
    expect_cell(5, 0, 'Z', 12, 0);
}

TEST_F(SimVideo, BlockThenExclusiveOrGivesForegroundOnBackground) {
    set_video_mode(mode_graphics);
    const uint8_t pairs[][2] = {{0, 7}, {15, 1}, {14, 6}, {7, 7}, {8, 0}};
    std::string blocks(5, char(219));
    int row = 0;
    for (const auto& p : pairs) {
        uint8_t fc = p[0], bc = p[1];
        vga_fill_rect(0, row * 16, 639, row * 16 + 15,
                      uint8_t(15 - bc)); // old contents do not matter
        bios_write_string(uint8_t(row), 10, bc, blocks.data(), 5);
        bios_write_string(uint8_t(row), 10, uint8_t(0x80 + (bc ^ fc)), "Hello", 5);
        for (int i = 0; i < 5; ++i)
            expect_cell(row, 10 + i, uint8_t("Hello"[i]), fc, bc);
        ++row;
    }
}

TEST_F(SimVideo, WriteStringControlsWrapAndScrollLikeDosBox) {
    set_video_mode(mode_graphics);
    // Bell does nothing, backspace steps back, CR to column 0, LF one row
    // down in the same column; the cursor ends where it was.
    text_locate(4, 5);
    const char text[] = "A\aB\bC\rD\nE\tF";
    bios_write_string(10, 20, 0x0F, text, sizeof text - 1);
    expect_cell(10, 20, 'A', 15, 0);
    expect_cell(10, 21, 'C', 15, 0);
    expect_cell(10, 0, 'D', 15, 0);
    expect_cell(11, 1, 'E', 15, 0);
    expect_cell(11, 2, '\t', 15, 0);
    expect_cell(11, 3, 'F', 15, 0);
    int row, col;
    bool visible;
    sim::text_cursor(row, col, visible);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 4);

    // Past column 80 the text goes on in the next row; past the last row
    // the screen moves up one text row.
    bios_write_string(5, 78, 0x0A, "GHI", 3);
    expect_cell(5, 78, 'G', 10, 0);
    expect_cell(5, 79, 'H', 10, 0);
    expect_cell(6, 0, 'I', 10, 0);
    bios_write_string(29, 79, 0x0B, "JK", 2);
    expect_cell(28, 79, 'J', 11, 0);
    expect_cell(29, 0, 'K', 11, 0);
    expect_cell(9, 20, 'A', 15, 0); // moved up with the rest
    // An empty string changes nothing.
    const std::string before = simtest::plane_snapshot(0);
    bios_write_string(0, 0, 0x0F, "X", 0);
    EXPECT_TRUE(simtest::plane_snapshot(0) == before);
}

TEST_F(SimVideo, ModeSetClearsAndLoadsTheDefaultPalette) {
    set_video_mode(mode_graphics);
    vga_fill_rect(0, 0, 639, 479, 5);
    uint8_t black[17] = {};
    set_palette_registers(black);
    set_video_mode(mode_graphics);
    EXPECT_EQ(sim::pixel(300, 300), 0);
    uint8_t regs[17];
    get_palette_registers(regs);
    const uint8_t expected[17] = {0,    1,    2,    3,    4,    5,    0x14, 7, 0x38,
                                  0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0};
    EXPECT_EQ(0, memcmp(regs, expected, 17));
}

TEST_F(SimVideo, ScreenshotsShowThePaletteNotThePixelValues) {
    set_video_mode(mode_graphics);
    vga_fill_rect(0, 0, 319, 479, 15);
    vga_fill_rect(320, 0, 639, 479, 6);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb = sim::screen_rgb(w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3),
              (std::vector<uint8_t>{255, 255, 255}));
    size_t brown = size_t(320) * 3;
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin() + long(brown), rgb.begin() + long(brown) + 3),
              (std::vector<uint8_t>{170, 85, 0}));

    uint8_t saved[17], black[17] = {};
    get_palette_registers(saved);
    set_palette_registers(black);
    rgb = sim::screen_rgb(w, h);
    EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(sim::pixel(0, 0), 15); // the picture itself is still there
    set_palette_registers(saved);
    rgb = sim::screen_rgb(w, h);
    EXPECT_EQ(rgb[0], 255);

    sim::write_png(dir.at("shot.png"));
    EXPECT_EQ(dir.read("shot.png").substr(1, 3), "PNG");
    EXPECT_THROW(sim::write_png(dir.at("no/such/folder/shot.png")), std::runtime_error);
}

TEST_F(SimVideo, TextModeOutputWrapsScrollsAndShows) {
    set_video_mode(mode_text);
    text_set_color(14, 1);
    text_clear();
    text_write("Hello", 5);
    text_newline();
    text_locate(25, 78);
    text_write("wrap", 4); // "wra" ends row 25, the screen scrolls, "p" starts the new row 25
    std::vector<std::string> rows = sim::text_screen();
    EXPECT_EQ(rows[23], std::string(77, ' ') + "wra");
    EXPECT_EQ(rows[24], "p");
    EXPECT_EQ(rows[0], "");           // "Hello" scrolled away
    EXPECT_EQ(peek(0xB800, 1), 0x1E); // yellow on blue kept by the clear and the scroll
    EXPECT_EQ(peek(0xB800, 24 * 160 + 79 * 2 + 1), 0x1E);

    int w = 0, h = 0;
    std::vector<uint8_t> rgb = sim::screen_rgb(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3),
              (std::vector<uint8_t>{0, 0, 170}));

    text_show_cursor(false);
    int row, col;
    bool visible = true;
    sim::text_cursor(row, col, visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 1);
    set_video_mode(mode_text); // a mode set clears the screen and shows the cursor
    sim::text_cursor(row, col, visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(sim::text_screen()[24], "");
}

} // namespace
