#include "menuscreen/menu_screen.hpp"

#include "gfxtext/gfxtext.hpp"
#include "menufile/menu_file.hpp"
#include "menuscreen/boxes.hpp"
#include "palette/palette.hpp"
#include "platform/graphics.hpp"
#include "platform/timing.hpp"
#include "platform/vga.hpp"
#include "shell/program_state.hpp"

namespace kvx {

void build_menu_screen() {
    platform::clear_screen();
    blackout(); // nothing of the frame shows until the palette comes back
    clrscrn(1);

    drawbutton(2, 15, 0, 0, 0, 0, platform::screen_width - 1, 20);
    platform::draw_line(1, 0, 638, 0, 15);
    drawbutton(2, 7, 0, 0, 2, 2, 18, 18);
    printfont(6, 4, "I", 1, 0);
    drawbutton(2, 7, 0, 0, 619, 2, 637, 18);
    printfont(624, 4, "X", 1, 0);
    screenwindow(4, 9, 10, 1, 0, 20, platform::screen_width - 1, platform::screen_height - 1);

    g.titlepos = static_cast<int16_t>((platform::screen_width - 8 * g.title.len) / 2 - 1);
    printfont(g.titlepos, 3, g.title.data, g.title.len, 0);
    restore_palette();

    g.xpos[1] = 9;
    g.xpos[2] = 31;
    g.xpos[3] = 54;
    g.vertmod = g.totaly;
    g.horzmod = grid_columns;
    g.vert = g.pagevert = 1;
    g.horz = g.pagehorz = 1;
    g.vertpos = 3;
    vertboxes();

    for (int16_t r = 1; r <= g.vertmod; ++r)
        for (int16_t c = 1; c <= grid_columns; ++c)
            show_menu(r, c, 0, 9);
    show_menu(g.vert, g.horz, 0, 6);

    g.start = platform::time_of_day();
}

void show_menu(int16_t row, int16_t column, int16_t foreground, int16_t background) {
    if (row < 1 || row > grid_rows || column < 1 || column > grid_columns) return;
    if (grid_columns * (row - 1) + column > g.totalgames) return;

    // Always the full 20 cells, so the highlight bar has one width.
    char text[name_width];
    const FixedString<name_width>& name = g.menuname[column][row];
    const unsigned n = name.len < name_width ? name.len : name_width;
    __builtin_memcpy(text, name.data, n);
    __builtin_memset(text + n, ' ', name_width - n);
    cprint(static_cast<int16_t>(row + g.vertpos + 1), g.xpos[column],
           static_cast<uint8_t>(foreground), static_cast<uint8_t>(background), text, name_width);
}

} // namespace kvx
