// Pixels, lines, boxes and circles on top of the VGA device. Every public
// primitive clips first and hands the device only on-screen coordinates.
#include "platform/graphics.hpp"

#include "platform/vga.hpp"

namespace platform {

namespace {

// Where draw_line_to continues from.
int last_x = 0;
int last_y = 0;

// Coordinates are 16-bit values everywhere in the program; keeping to
// that range lets the line setup multiply in 32 bits without overflow.
bool in_domain(int v) {
    return v >= -32768 && v <= 32767;
}

bool on_screen(int x, int y) {
    return x >= 0 && x < screen_width && y >= 0 && y < screen_height;
}

void order(int& a, int& b) {
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
}

// Rows y1..y2 by columns x1..x2 (x1 <= x2, y1 <= y2), clipped.
void clipped_rect(int x1, int y1, int x2, int y2, uint8_t color) {
    if (x2 < 0 || y2 < 0 || x1 >= screen_width || y1 >= screen_height) return;
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= screen_width) x2 = screen_width - 1;
    if (y2 >= screen_height) y2 = screen_height - 1;
    vga_fill_rect(x1, y1, x2, y2, color);
}

// A line's minor-axis offset at step i of n major steps with m minor steps
// (0 <= m <= n, n > 0): floor((2im + n) / 2n), i.e. i*m/n rounded with halves
// up. Returns the offset and leaves the running error 2im + n - 2n*offset,
// which lies in [0, 2n), in err.
int32_t minor_offset(uint32_t i, uint32_t n, uint32_t m, int32_t& err) {
    uint32_t p = i * m; // both at most 65535: fits
    uint32_t q = p / n, rem = p % n;
    if (2 * rem >= n) {
        err = int32_t(2 * rem) - int32_t(n);
        return int32_t(q + 1);
    }
    err = int32_t(2 * rem + n);
    return int32_t(q);
}

// The first of the steps lo..hi whose minor offset is at least k, or
// hi + 1: the offset never decreases, so bisection finds it.
int first_offset_reaching(int lo, int hi, uint32_t n, uint32_t m, int k) {
    int below = lo - 1, at = hi + 1;
    while (at - below > 1) {
        int mid = below + (at - below) / 2;
        int32_t err;
        (minor_offset(uint32_t(mid), n, m, err) >= k ? at : below) = mid;
    }
    return at;
}

// Narrows the steps i0..i1 (i0 <= i1) of a line with n major and m minor
// steps to those where the minor coordinate start + s * offset(i) lies in
// [0, limit); false when there are none.
bool minor_on_screen(int start, int s, int limit, uint32_t n, uint32_t m, int& i0, int& i1) {
    // On the screen: the offset is at least first and below past.
    const int first = s > 0 ? -start : start - limit + 1, past = s > 0 ? limit - start : start + 1;
    int32_t err;
    if (minor_offset(uint32_t(i0), n, m, err) < first)
        i0 = first_offset_reaching(i0, i1, n, m, first);
    if (i0 <= i1 && minor_offset(uint32_t(i1), n, m, err) >= past)
        i1 = first_offset_reaching(i0, i1, n, m, past) - 1;
    return i0 <= i1;
}

// Mostly horizontal line from (x1, y1), x1 < x2, rising or falling by
// dy <= dx rows: pixel i is (x1 + i, y1 + sy * offset(i)).
void x_major_line(int x1, int y1, int dx, int dy, int sy, uint8_t color) {
    int i0 = x1 < 0 ? -x1 : 0;
    int i1 = x1 + dx >= screen_width ? screen_width - 1 - x1 : dx;
    if (i0 > i1 || !minor_on_screen(y1, sy, screen_height, uint32_t(dx), uint32_t(dy), i0, i1))
        return;
    int32_t err;
    int y = y1 + sy * minor_offset(uint32_t(i0), uint32_t(dx), uint32_t(dy), err);
    vga_line_pixels(x1 + i0, y, i1 - i0 + 1, sy, true, uint32_t(err), 2 * uint32_t(dy),
                    2 * uint32_t(dx), color);
}

// Mostly vertical line from (x1, y1) over dy > dx rows in direction sy,
// moving right by dx columns: pixel j is (x1 + offset(j), y1 + sy * j).
void y_major_line(int x1, int y1, int dx, int dy, int sy, uint8_t color) {
    // Steps j with the row y1 + sy*j on the screen.
    int j0, j1;
    if (sy > 0) {
        j0 = y1 < 0 ? -y1 : 0;
        j1 = y1 + dy >= screen_height ? screen_height - 1 - y1 : dy;
    } else {
        j0 = y1 >= screen_height ? y1 - (screen_height - 1) : 0;
        j1 = y1 - dy < 0 ? y1 : dy;
    }
    if (j0 > j1 || !minor_on_screen(x1, 1, screen_width, uint32_t(dy), uint32_t(dx), j0, j1))
        return;
    int32_t err;
    int x = x1 + minor_offset(uint32_t(j0), uint32_t(dy), uint32_t(dx), err);
    vga_line_pixels(x, y1 + sy * j0, j1 - j0 + 1, sy, false, uint32_t(err), 2 * uint32_t(dx),
                    2 * uint32_t(dy), color);
}

} // namespace

void clear_screen() {
    vga_fill_rect(0, 0, screen_width - 1, screen_height - 1, 0);
}

void draw_pixel(int x, int y, uint8_t color) {
    if (on_screen(x, y)) vga_write_pixel(x, y, color);
}

void draw_line(int x1, int y1, int x2, int y2, uint8_t color) {
    last_x = x2;
    last_y = y2;
    if (!in_domain(x1) || !in_domain(y1) || !in_domain(x2) || !in_domain(y2)) return;
    // Always draw from the left end (the upper one if vertical), so that
    // both orders of the same endpoints give the same pixels.
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        int t = x1;
        x1 = x2;
        x2 = t;
        t = y1;
        y1 = y2;
        y2 = t;
    }
    int top = y1 < y2 ? y1 : y2, bottom = y1 < y2 ? y2 : y1;
    if (x2 < 0 || x1 >= screen_width || bottom < 0 || top >= screen_height) return;
    if (y1 == y2 || x1 == x2) {
        clipped_rect(x1, top, x2, bottom, color);
        return;
    }
    int dx = x2 - x1, dy = bottom - top, sy = y2 > y1 ? 1 : -1;
    if (dx >= dy)
        x_major_line(x1, y1, dx, dy, sy, color);
    else
        y_major_line(x1, y1, dx, dy, sy, color);
}

void draw_line_to(int x, int y, uint8_t color) {
    draw_line(last_x, last_y, x, y, color);
}

void draw_box(int x1, int y1, int x2, int y2, uint8_t color) {
    order(x1, x2);
    order(y1, y2);
    clipped_rect(x1, y1, x2, y1, color);
    clipped_rect(x1, y2, x2, y2, color);
    clipped_rect(x1, y1, x1, y2, color);
    clipped_rect(x2, y1, x2, y2, color);
}

void draw_filled_box(int x1, int y1, int x2, int y2, uint8_t color) {
    order(x1, x2);
    order(y1, y2);
    clipped_rect(x1, y1, x2, y2, color);
}

// Midpoint circle: one octant computed, mirrored eight ways, so the outline
// is symmetric and 8-connected (a 4-connected fill cannot pass it).
void draw_circle(int cx, int cy, int radius, uint8_t color) {
    if (radius < 0 || !in_domain(cx) || !in_domain(cy) || !in_domain(radius)) return;
    if (cx + radius < 0 || cx - radius >= screen_width || cy + radius < 0 ||
        cy - radius >= screen_height)
        return;
    int x = 0, y = radius;
    int32_t d = 1 - radius;
    while (x <= y) {
        draw_pixel(cx + x, cy + y, color);
        draw_pixel(cx - x, cy + y, color);
        draw_pixel(cx + x, cy - y, color);
        draw_pixel(cx - x, cy - y, color);
        draw_pixel(cx + y, cy + x, color);
        draw_pixel(cx - y, cy + x, color);
        draw_pixel(cx + y, cy - x, color);
        draw_pixel(cx - y, cy - x, color);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

} // namespace platform
