// What the monitor of the simulated PC shows: pixel values through the
// attribute palette registers and the DAC, written out as PNG.
#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <stdexcept>

#include "platform/planar.hpp"
#include "platform/text_cells.hpp"
#include "platform/vga.hpp"
#include "sim.hpp"

namespace sim {

namespace {

namespace tc = platform::text_cells;

void put_colour(const Machine& m, uint8_t colour, uint8_t* rgb) {
    platform::planar::colour_rgb(m.palette, m.dac, colour, rgb);
}

} // namespace

std::vector<uint8_t> screen_rgb(int& width, int& height) {
    Machine& m = machine();
    width = platform::screen_width;
    std::vector<uint8_t> rgb;
    if (m.mode == platform::mode_graphics) {
        height = platform::screen_height;
        rgb.resize(size_t(width) * height * 3);
        platform::planar::screen_rgb(m.planes, m.palette, m.dac, rgb.data(), 3);
        return rgb;
    }
    // Text: 8 x 16 cells; attribute bit 7 blinks, so the background has 8 colours.
    height = platform::text_rows * tc::glyph_rows;
    rgb.resize(size_t(width) * height * 3);
    for (int row = 0; row < platform::text_rows; ++row)
        for (int col = 0; col < platform::text_columns; ++col) {
            const uint8_t* cell =
                linear(m, text_segment, uint16_t((row * platform::text_columns + col) * 2));
            const uint8_t* glyph =
                linear(m, font_segment, uint16_t(m.config.font_offset + cell[0] * tc::glyph_rows));
            uint8_t fg = cell[1] & 15, bg = (cell[1] >> 4) & 7;
            for (int r = 0; r < tc::glyph_rows; ++r)
                for (int k = 0; k < 8; ++k) {
                    size_t at = (size_t(row * tc::glyph_rows + r) * width + col * 8 + k) * 3;
                    put_colour(m, (glyph[r] & (0x80 >> k)) ? fg : bg, &rgb[at]);
                }
        }
    return rgb;
}

void write_png(const std::string& path) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = screen_rgb(width, height);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write screenshot " + path + ": " + strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        remove(path.c_str());
        throw std::runtime_error("cannot encode screenshot " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, &rgb[size_t(y) * width * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (fclose(f) != 0) {
        remove(path.c_str());
        throw std::runtime_error("cannot write screenshot " + path);
    }
}

} // namespace sim
