#include "scene_program.hpp"

#include <stdint.h>

#include "../scene/scene.hpp"
#include "gfxtext/gfxtext.hpp"
#include "palette/palette.hpp"
#include "platform/files.hpp"
#include "platform/graphics.hpp"
#include "platform/keyboard.hpp"
#include "platform/process.hpp"
#include "saver/screen_file.hpp"
#include "shell/program_state.hpp"

namespace e2e {
namespace {

// The harness polls for these files to know how far the program got.
void write_marker(const char* name) {
    static const char text[] = "done\r\n";
    platform::Handle handle = 0;
    uint16_t done = 0;
    uint16_t err = platform::create_file(name, handle);
    if (err) platform::fatal(err, "cannot create the marker file");
    err = platform::write_file(handle, text, sizeof text - 1, done);
    uint16_t close_err = platform::close_file(handle);
    if (err || close_err) platform::fatal(err ? err : close_err, "cannot write the marker file");
}

void wait_for_key() {
    platform::Key key;
    while (!platform::key_read(key)) {
    }
}

void finish_stage(int stage, const char* marker, StageHook after_stage) {
    write_marker(marker);
    if (after_stage) after_stage(stage);
    wait_for_key();
}

} // namespace

void scene_program(StageHook after_stage) {
    kvx::getfont();
    kvx::set_graphics_mode();
    draw_scene();

    uint16_t seg = 0;
    uint16_t err = platform::allocate_paragraphs(kvx::display_paragraphs, seg);
    if (err) platform::fatal(err, "no memory for DISPLAY");
    kvx::g.display_segment = seg;

    kvx::screen_file_open_reserve();
    kvx::screen_file_save();
    finish_stage(1, "DONE.TXT", after_stage);

    platform::clear_screen();
    if (!kvx::screen_file_restore()) platform::fatal(1, "Screen.Pic did not read back");
    finish_stage(2, "DONE2.TXT", after_stage);

    draw_text_scene();
    finish_stage(3, "DONE3.TXT", after_stage);

    platform::end_program(platform::EndKind::quit, 0);
}

} // namespace e2e
