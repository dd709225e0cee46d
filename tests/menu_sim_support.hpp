// Support for the menu, title and saver tests: drive C: for them, menus
// from memory, and the machine as the program has it before the menu
// screen is built.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfxtext/gfxtext.hpp"
#include "menufile/menu_file.hpp"
#include "menufile/menu_parser.hpp"
#include "mouse/mouse.hpp"
#include "palette/palette.hpp"
#include "platform/process.hpp"
#include "shell/program_state.hpp"
#include "sim_support.hpp"

namespace menutest {

// A scratch host folder as drive C:.
class Drive : public simtest::TempDir {
  public:
    sim::Config config() const {
        sim::Config c;
        c.drives = {{'C', root().string()}};
        c.max_seconds = 300;
        return c;
    }
};

// A menu of n items named "Item k" with the command "cmd k", ended by an
// empty line when the grid is not full.
inline std::string menu_text(int n, const std::string& title = "Test menu") {
    std::string s = title + "\r\n";
    for (int k = 1; k <= n; ++k)
        s += "Item " + std::to_string(k) + "\r\ncmd " + std::to_string(k) + "\r\n";
    if (n < kvx::max_items) s += "\r\n";
    return s;
}

// A command pool of bytes for the parser in the top 64 KiB of the simulated
// conventional memory, far above the blocks a test allocates.
inline void give_pool(uint16_t bytes = kvx::command_pool_size) {
    kvx::g.command_segment = 0x9000;
    kvx::g.command_pool_bytes = bytes;
}

// The parser's error number for a menu file holding data; a full-size pool
// unless the test gave one.
inline uint16_t parse(const std::string& data) {
    if (kvx::g.command_pool_bytes == 0) give_pool();
    kvx::ByteSource in =
        kvx::memory_source(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return kvx::parse_menu(in);
}

inline void load_menu(const std::string& data) {
    ASSERT_EQ(parse(data), 0);
}

inline std::string command_at(int column, int row) {
    unsigned n = 0;
    const kvx::TextRef field = kvx::command_field(column, row, n);
    std::string s;
    for (unsigned i = 0; i < n; ++i)
        s += field[i];
    return s;
}

// A fresh machine from config with DISPLAY allocated, the mouse set up,
// the graphics mode on and the font located.
inline void menu_machine(const sim::Config& config) {
    sim::reset(config);
    ASSERT_EQ(platform::allocate_paragraphs(2401, kvx::g.display_segment), 0);
    kvx::initalize_mouse();
    kvx::set_graphics_mode();
    kvx::getfont();
}

} // namespace menutest
