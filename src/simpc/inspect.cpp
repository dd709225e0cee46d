// What tests and tools read of the current simulated PC.
#include "sim.hpp"

namespace sim {

uint8_t pixel(int x, int y) {
    return plane_pixel(machine(), x, y);
}

const uint8_t* plane(int p) {
    return machine().planes[p & 3];
}
const uint8_t* palette_registers() {
    return machine().palette;
}
uint8_t video_mode() {
    return machine().mode;
}
double virtual_seconds() {
    return double(machine().now_us) / 1e6;
}

std::vector<platform::Key> keyboard() {
    return ring_contents(machine());
}

void text_cursor(int& row, int& column, bool& visible) {
    Machine& m = machine();
    row = m.cursor_row;
    column = m.cursor_col;
    visible = m.cursor_visible;
}

std::vector<std::string> text_screen() {
    Machine& m = machine();
    std::vector<std::string> rows;
    for (int r = 0; r < platform::text_rows; ++r) {
        std::string s;
        for (int c = 0; c < platform::text_columns; ++c) {
            char ch =
                char(*linear(m, text_segment, uint16_t((r * platform::text_columns + c) * 2)));
            s += ch == 0 ? ' ' : ch;
        }
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        rows.push_back(s);
    }
    return rows;
}

int mouse_show_counter() {
    return machine().mouse_counter;
}
int mouse_requests() {
    return machine().mouse_calls;
}

} // namespace sim
