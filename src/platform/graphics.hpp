// Drawing primitives of the 640 x 480, 16-colour screen, written once on
// top of the VGA device. Every public primitive clips at the screen edges.
#pragma once
#include <stdint.h>

namespace platform {

void clear_screen(); // every pixel to colour 0
void draw_pixel(int x, int y, uint8_t color);
// Both ends drawn; the same two endpoints always give the same pixels,
// whichever is given first. Remembers (x2, y2) for line_to.
void draw_line(int x1, int y1, int x2, int y2, uint8_t color);
void draw_line_to(int x, int y, uint8_t color);
void draw_box(int x1, int y1, int x2, int y2, uint8_t color);        // outline, corners any order
void draw_filled_box(int x1, int y1, int x2, int y2, uint8_t color); // corners any order
void draw_circle(int x, int y, int radius, uint8_t color);
// 4-connected fill from the seed up to the border colour. Pixels already
// in the fill colour count as filled. A seed on the border does nothing.
void flood_fill(int x, int y, uint8_t fill, uint8_t border);

// Copies the rectangle (x1, y1)-(x2, y2) into far memory at seg:0 and puts
// it back unchanged where it came from. The saved form (a small header,
// then the planes' bytes covering the rectangle) is the device's;
// save_rect returns its size in bytes, which
// must fit the buffer the caller owns.
[[nodiscard]] uint32_t save_rect(int x1, int y1, int x2, int y2, uint16_t seg);
void restore_rect(uint16_t seg);

} // namespace platform
