#include "shell/main_flow.hpp"

#include "gfxtext/gfxtext.hpp"
#include "launch/launch.hpp"
#include "menufile/menu_file.hpp"
#include "menuscreen/menu_screen.hpp"
#include "menuscreen/navigation.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/process.hpp"
#include "platform/timing.hpp"
#include "shell/command_line.hpp"
#include "shell/environment.hpp"
#include "shell/errors.hpp"
#include "shell/item_kind.hpp"
#include "shell/last_dir.hpp"
#include "shell/menu_location.hpp"
#include "shell/program_state.hpp"
#include "shell/shell.hpp"
#include "title/title.hpp"

namespace kvx {

namespace {

const char escape_key[] = "\x1b";
const char enter_key[] = "\r";

// DISPLAY first, then the command pool from what DOS has left, up to its
// largest size; a menu that needs more than DOS gave is refused at load.
void allocate_memory() {
    const uint16_t err = platform::allocate_paragraphs(display_paragraphs, g.display_segment);
    if (err) fail(error_out_of_memory, "Out of memory");
    allocate_command_pool();
}

void record_start_directory() {
    char path[platform::current_dir_bytes];
    const uint8_t drive = platform::current_drive();
    const uint16_t err = platform::get_current_dir(0, path);
    if (err) fail_dos(err, "Cannot read the current directory");
    g.thisdir.clear();
    g.thisdir.push(static_cast<char>('A' + drive));
    g.thisdir.append(":\\");
    g.thisdir.append(path);
}

// WORKDIR is the program's directory without trailing backslashes. For a
// program in a root it is a bare drive ("C:"), whose current directory
// stays as it was; DOSBox refuses "C:" alone, so it is not asked. An empty
// WORKDIR (a program name without any backslash) keeps the current
// directory too.
void enter_program_directory() {
    program_directory(g.workdir);
    if (g.workdir.empty() || (g.workdir.len == 2 && g.workdir[1] == ':')) return;
    const uint16_t err = platform::change_dir(g.workdir.c_str());
    if (err) fail_dos(err, "Cannot change directory", g.workdir.c_str());
}

void read_configuration() {
    if (!directory_value("KORVANIX", g.directory)) g.directory.assign(g.workdir);
    // The same forms as TEMP: a trailing backslash, a bare drive. Unset,
    // the rule falls back to the program's directory.
    PathString menudir;
    if (!directory_value("MenuDir", menudir)) menudir.clear();
    g.menudirectory.assign(menu_directory(menudir.c_str(), g.workdir.c_str()));
}

void show_menu_screen() {
    read_configuration();
    getmenus();
    emptybuffer();
    g.vert = 1;
    g.pagevert = 1;
    g.horz = 1;
    g.pagehorz = 1;
    title_step();
    // Also highlights the first item and starts the idle period.
    build_menu_screen();
}

bool key_is_i() {
    return g.ky.len == 1 && upper_case(g.ky[0]) == 'I';
}

// The chosen item: nothing, a menu switch (true), or a launch (no return).
bool choose_item() {
    unsigned length = 0;
    const TextRef c = command_field(g.horz, g.vert, length);
    const ItemChoice choice = classify_item(c, length);
    g.blank = static_cast<int16_t>(choice.blank);
    if (choice.kind == ItemKind::heading) return false;
    if (choice.kind == ItemKind::launch) launch_item();

    g.menu.clear();
    for (unsigned rest = choice.target; rest < length; ++rest)
        g.menu.push(c[rest]);
    if (g.menu.overflowed) fail(error_path_not_found, "Menu file name too long", g.menu.c_str());
    return true;
}

} // namespace

void move_highlight() {
    if (g.vert == g.pagevert && g.horz == g.pagehorz) return;
    show_menu(g.pagevert, g.pagehorz, 0, 9);
    show_menu(g.vert, g.horz, 0, 6);
    g.pagehorz = g.horz;
    g.pagevert = g.vert;
}

void start_to_menu() {
    allocate_memory();
    record_start_directory();
    enter_program_directory();
    {
        char tail[platform::command_tail_capacity + 1];
        const unsigned n = read_command_tail(tail);
        if (!tail_has_nowritedir(tail, n)) write_last_dir(g.thisdir);
    }
    getfont();
    initalize_mouse();
    act_on_arguments();
    set_graphics_mode();
    fit_mouse_to_screen();
    platform::clear_screen();
    platform::wait_ticks(platform::ticks_half_second, false);
    show_menu_screen();
}

void korvanix_main() {
    start_to_menu();
    for (;;) { // STARTAGAIN
        for (;;) {
            emptybuffer();
            move_highlight();
            interface(g.horz, g.vert, g.ky, g.buttons);

            if (g.buttons > 0 && !g.ky.empty()) g.start = platform::time_of_day();
            if (g.ky.equals(escape_key)) quit_program();
            if (g.buttons > 0 && g.mousehorz > 618 && g.mousevert < 18) quit_program();
            if ((g.buttons > 0 && g.mousehorz < 18 && g.mousevert < 18) || key_is_i())
                show_title_box();
            if (g.vert != g.pagevert || g.horz != g.pagehorz || !g.ky.equals(enter_key)) continue;
            if (choose_item()) break;
        }
        show_menu_screen();
    }
}

} // namespace kvx
