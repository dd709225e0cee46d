#include "saver/bouncing_lines.hpp"

#include "platform/graphics.hpp"
#include "platform/vga.hpp"

namespace kvx {

namespace {

bool is_x(int coordinate) {
    return coordinate < coord::y1;
}

int16_t random_colour(Random& random) {
    return static_cast<int16_t>(scale_fraction(6, next_fraction(random)) + 1);
}

} // namespace

void start_lines(BouncingLines& lines, Random& random) {
    // The order in which the positions draw their random values.
    static const uint8_t order[coord::count] = {coord::x1, coord::x2, coord::y1, coord::y2,
                                                coord::a1, coord::a2, coord::b1, coord::b2};
    for (uint8_t coordinate : order) {
        uint16_t span = is_x(coordinate) ? platform::screen_width : platform::screen_height;
        lines.position[coordinate] = scale_fraction(span, next_fraction(random));
    }
    static const int16_t velocities[coord::count] = {9, 7, -11, 7, 6, 10, 4, -13};
    for (int i = 0; i < coord::count; ++i) {
        lines.velocity[i] = velocities[i];
        for (int k = 0; k <= trail_length; ++k)
            lines.history[i][k] = 0;
    }
    lines.c1 = 1;
    lines.c2 = 6;
    lines.frame_counter = first_frame_counter;
}

void draw_lines(BouncingLines& lines) {
    for (int i = 0; i < coord::count; ++i) {
        int16_t* h = lines.history[i];
        for (int k = 1; k < trail_length; ++k)
            h[k] = h[k + 1];
        h[trail_length] = 0;
    }
    using namespace coord;
    const int16_t* p = lines.position;
    int16_t(*h)[trail_length + 1] = lines.history;
    platform::draw_line(p[x1], p[y1], p[x2], p[y2], lines.c1);
    platform::draw_line(h[x1][1], h[y1][1], h[x2][1], h[y2][1], 0);
    platform::draw_line(p[a1], p[b1], p[a2], p[b2], lines.c2);
    platform::draw_line(h[a1][1], h[b1][1], h[a2][1], h[b2][1], 0);
    for (int i = 0; i < coord::count; ++i)
        h[i][trail_length] = p[i];
}

void move_lines(BouncingLines& lines, Random& random) {
    for (int i = 0; i < coord::count; ++i)
        lines.position[i] = static_cast<int16_t>(lines.position[i] + lines.velocity[i]);
    for (int i = 0; i < coord::count; ++i) {
        int16_t limit = is_x(i) ? 638 : 478;
        if (lines.position[i] < 1 || lines.position[i] > limit)
            lines.velocity[i] = static_cast<int16_t>(-lines.velocity[i]);
    }
    if (++lines.frame_counter == colour_change_frame) {
        lines.c1 = static_cast<uint8_t>(random_colour(random));
        lines.c2 = static_cast<uint8_t>(random_colour(random));
        lines.frame_counter = 0;
    }
}

} // namespace kvx
