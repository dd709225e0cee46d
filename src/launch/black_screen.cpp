#include "launch/black_screen.hpp"

#include "platform/video.hpp"

namespace kvx {

void black_text_screen() {
    platform::text_set_color(0, 0);
    platform::text_locate(1, 1);
    char blocks[platform::text_columns];
    for (char& c : blocks)
        c = static_cast<char>(219);
    for (int row = 0; row < 10; ++row)
        platform::text_write(blocks, sizeof blocks);
    platform::text_newline();
    platform::text_locate(1, 1);
    platform::text_show_cursor(false);
}

} // namespace kvx
