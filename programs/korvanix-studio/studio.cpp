#include "studio.hpp"

#include <vector>

#include "gfxtext/gfxtext.hpp"
#include "menucheck/menu_check.hpp"
#include "menucheck/menu_fix.hpp"
#include "menucheck/report_text.hpp"
#include "menufile/menu_file.hpp"
#include "menuscreen/menu_screen.hpp"
#include "menuscreen/movement.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/dos_numbers.hpp"
#include "platform/graphics.hpp"
#include "platform/mem/machine.hpp"
#include "platform/planar.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"
#include "shell/errors.hpp"
#include "shell/item_kind.hpp"
#include "shell/main_flow.hpp"
#include "shell/program_state.hpp"
#include "title/title.hpp"

namespace studio {

namespace {

using kvx::g;

// The checker's view of the disk: every menu is looked up regardless of
// case, the start file too (DOS finds it so).
class DiskHost : public kvx::CheckHost {
  public:
    uint16_t open_menu(const char* name, bool, kvx::ByteSource& in, const char*& shown) override {
        const mem::File* f = mem::find_file(name);
        if (!f) return platform::dos_file_not_found;
        in = kvx::memory_source(f->bytes.data(), f->bytes.size());
        shown = f->name.c_str();
        return 0;
    }

    uint16_t probe_menu(const char* name) override {
        return mem::find_file(name) ? 0 : platform::dos_file_not_found;
    }

    void report(const kvx::Finding& f) override {
        findings.push_back(kvx::finding_json(f));
        if (!start_done && f.severity == kvx::Severity::error && first_error.empty()) {
            kvx::FindingText t;
            kvx::format_finding(f, t);
            first_error = kvx::to_utf8(t.c_str());
        }
    }

    void summary(const kvx::MenuSummary& s) override {
        if (!start_done) {
            start_stop = s.stop_error;
            start_items = s.items;
            start_done = true;
        }
        menus.push_back(kvx::summary_json(s));
    }

    std::vector<std::string> findings, menus;
    bool start_done = false; // the start file's summary has come
    uint16_t start_stop = 0;
    int start_items = 0;
    std::string first_error; // the first error found in the start file
};

// Whether the last draw left a menu on screen for moves and choices.
bool menu_shown = false;

struct VectorOutput : kvx::FixOutput {
    std::vector<uint8_t>& out;
    explicit VectorOutput(std::vector<uint8_t>& o) : out(o) {}
    bool write(const uint8_t* data, unsigned n) override {
        out.insert(out.end(), data, data + n);
        return true;
    }
};

int32_t selected_item() {
    return (g.vert - 1) * kvx::grid_columns + g.horz;
}

// A program start: a fresh machine and the program's state as it is when
// the program is loaded.
void start_program() {
    mem::boot();
    g = kvx::ProgramState();
}

// The selection on item (1 = first, across the rows), highlighted as the
// program moves it.
void select_item(int32_t item) {
    g.vert = int16_t((item - 1) / kvx::grid_columns + 1);
    g.horz = int16_t((item - 1) % kvx::grid_columns + 1);
    kvx::move_highlight();
}

} // namespace

int32_t set_font(const uint8_t* glyphs, uint32_t n, std::string& message) {
    message.clear();
    if (!glyphs && n) {
        message = "the font is at a null pointer";
        return bad_argument;
    }
    if (mem::set_font(glyphs, n)) return 0;
    message = "a font is 4,096 bytes (256 glyphs of 16 rows), not " + std::to_string(n);
    return bad_argument;
}

int32_t add_file(const std::string& name, const uint8_t* data, uint32_t n, std::string& message) {
    message.clear();
    if (!data && n) {
        message = "the file's bytes are at a null pointer";
        return bad_argument;
    }
    if (!kvx::valid_dos_name(name.data(), unsigned(name.size()))) {
        message = "\"" + name + "\" is not a DOS 8.3 file name: DOS cannot open it";
        return bad_name;
    }
    mem::put_file(name, data, n);
    return 0;
}

void clear_files() {
    mem::clear_files();
}

int32_t check_menu(const std::string& name, bool strict, std::string& json) {
    DiskHost host;
    const kvx::CheckCounts counts = kvx::check_menus(host, name.c_str(), name.c_str());
    const int status = kvx::check_status(counts, strict);
    json = kvx::report_json(host.findings, host.menus, status);
    return status;
}

int32_t draw_menu(const std::string& name, int32_t item, std::string& message) {
    message.clear();
    menu_shown = false;
    if (!mem::font_loaded()) {
        message = "no font: give the 8 x 16 font first";
        return no_font;
    }
    if (name.size() > kvx::PathString::capacity) {
        message = "the menu file's name is too long";
        return bad_argument;
    }
    start_program();
    g.skip_title = 1;
    // DISPLAY, then the command pool, as the program takes them; the
    // checker reads the menu with that pool, so it stops where the program
    // would.
    if (platform::allocate_paragraphs(kvx::display_paragraphs, g.display_segment)) {
        message = "no memory for the screen copy";
        return kvx::error_out_of_memory;
    }
    kvx::allocate_command_pool();
    DiskHost host;
    if (kvx::check_menus(host, name.c_str(), name.c_str()).start_unreadable) {
        message = "cannot open the menu file " + name;
        return kvx::error_from_dos(platform::dos_file_not_found);
    }
    if (host.start_stop) {
        message = host.first_error;
        return host.start_stop;
    }
    if (item < 1 || item > host.start_items) {
        message = "the menu has " + std::to_string(host.start_items) + " items; there is no item " +
                  std::to_string(item);
        return no_such_item;
    }

    // The program's start-up from the font on, as far as it draws.
    kvx::getfont();
    kvx::initalize_mouse();
    kvx::set_graphics_mode();
    kvx::fit_mouse_to_screen();
    platform::clear_screen();
    g.menudirectory.assign("C:");
    g.menu.assign(name.c_str());
    kvx::getmenus();
    kvx::title_step();
    kvx::build_menu_screen();
    select_item(item);
    menu_shown = true;
    return 0;
}

bool frame_rgba(uint8_t* out) {
    const mem::Machine& m = mem::machine();
    if (m.mode != platform::mode_graphics) return false;
    // The sixteen colours once, then the eight pixels of each byte of the
    // planes: the page asks for a frame after every key.
    uint8_t rgba[16][4];
    for (uint8_t c = 0; c < 16; ++c) {
        platform::planar::colour_rgb(m.palette, m.dac, c, rgba[c]);
        rgba[c][3] = 255;
    }
    for (uint32_t i = 0; i < platform::plane_bytes; ++i) {
        const unsigned p0 = m.planes[0][i], p1 = m.planes[1][i], p2 = m.planes[2][i],
                       p3 = m.planes[3][i];
        for (int bit = 7; bit >= 0; --bit, out += 4) {
            const unsigned c = (p0 >> bit & 1) | (p1 >> bit & 1) << 1 | (p2 >> bit & 1) << 2 |
                               (p3 >> bit & 1) << 3;
            __builtin_memcpy(out, rgba[c], 4);
        }
    }
    return true;
}

int32_t fix_menu(const std::string& name, std::vector<uint8_t>& fixed, std::string& json,
                 std::string& message) {
    fixed.clear();
    json.clear();
    message.clear();
    const mem::File* f = mem::find_file(name.c_str());
    if (!f) {
        message = "cannot open the menu file " + name;
        return kvx::error_from_dos(platform::dos_file_not_found);
    }
    // The fix converts UTF-8 only when the check has seen the whole file
    // read as UTF-8, so both run, as korvanix-check --fix runs them.
    DiskHost host;
    kvx::CheckCounts counts = kvx::check_menus(host, f->name.c_str(), f->name.c_str());
    VectorOutput out(fixed);
    kvx::ByteSource in = kvx::memory_source(f->bytes.data(), f->bytes.size());
    // Writing into memory cannot fail.
    (void)kvx::fix_menu(in, out, host, f->name.c_str(), counts);
    json = kvx::report_json(host.findings, host.menus, kvx::check_status(counts, false));
    return 0;
}

int32_t press_arrow(int32_t arrow) {
    if (!menu_shown) return no_menu;
    static const uint8_t scan[] = {0, 0x48, 0x50, 0x4D, 0x4B};
    kvx::KeyString ky;
    if (arrow >= arrow_up && arrow <= arrow_left) {
        ky.push(0);
        ky.push(char(scan[arrow]));
    }
    kvx::move_selection(ky, g.horz, g.vert);
    kvx::move_highlight();
    return selected_item();
}

int32_t click(int32_t x, int32_t y, bool& chosen) {
    chosen = false;
    if (!menu_shown) return no_menu;
    int16_t column = 0, row = 0;
    if (x >= 0 && x < 640 && y >= 0 && y < 480 &&
        kvx::hit_test(int16_t(x), int16_t(y), column, row)) {
        chosen = column == g.horz && row == g.vert;
        g.horz = column;
        g.vert = row;
        kvx::move_highlight();
    }
    return selected_item();
}

int32_t choose(int32_t item, std::string& target) {
    target.clear();
    if (!menu_shown) return no_menu;
    if (item == 0) item = selected_item();
    if (item < 1 || item > g.totalgames) return no_such_item;
    unsigned length = 0;
    const kvx::TextRef c = kvx::command_field((item - 1) % kvx::grid_columns + 1,
                                              (item - 1) / kvx::grid_columns + 1, length);
    const kvx::ItemChoice choice = kvx::classify_item(c, length);
    if (choice.kind == kvx::ItemKind::heading) return choice_heading;
    const unsigned from = choice.kind == kvx::ItemKind::menu_switch ? choice.target : 0;
    for (unsigned i = from; i < length; ++i)
        target.push_back(c[i]);
    while (!target.empty() && target.back() == ' ')
        target.pop_back();
    target = kvx::to_utf8(target.c_str());
    return choice.kind == kvx::ItemKind::menu_switch ? choice_switch : choice_launch;
}

} // namespace studio
