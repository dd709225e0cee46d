#include "launch/launch.hpp"

#include "launch/black_screen.hpp"
#include "launch/command_words.hpp"
#include "menufile/menu_file.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"
#include "shell/environment.hpp"
#include "shell/errors.hpp"
#include "shell/file_output.hpp"
#include "shell/shell.hpp"

namespace kvx {

namespace {

const char batch_name[] = "batch1.bat";
const char scratch_dir[] = "\\kvxdata";

void report_menu_error() {
    static const char message[] = "Error in Menu File";
    platform::text_write(message, sizeof message - 1);
    platform::text_newline();
}

// Each command of the field on its own line, upper-cased, all of them, also
// past the ten a word table would hold. A field whose first command is
// empty gets the message instead, and no command lines at all.
struct CommandLines {
    OutputFile* out;
    bool started;
    bool skip;
};

void write_command(void* context, const TextRef& text, unsigned begin, unsigned n) {
    CommandLines& lines = *static_cast<CommandLines*>(context);
    if (!lines.started) {
        lines.started = true;
        lines.skip = n == 0;
        if (lines.skip) report_menu_error();
    }
    if (lines.skip) return;
    for (unsigned i = 0; i < n; ++i)
        lines.out->put(upper_case(text[begin + i]));
    lines.out->line_end();
}

void change_to_temp() {
    const uint16_t err = platform::change_dir(g.temp.c_str());
    if (err) fail_dos(err, "Cannot change directory", g.temp.c_str());
}

} // namespace

void write_launch() {
    unsigned length = 0;
    const TextRef field = command_field(g.horz, g.vert, length);

    if (!directory_value("TEMP", g.temp)) {
        uint8_t attributes = 0;
        if (platform::find_first(scratch_dir, platform::attr_directory, attributes) != 0) {
            const uint16_t err = platform::make_dir(scratch_dir);
            if (err) fail_dos(err, "Cannot make directory", scratch_dir);
        }
        g.temp.assign(scratch_dir);
    }
    change_to_temp();

    OutputFile batch(batch_name);
    batch.put("@cls");
    batch.line_end();
    batch.put("@Echo off");
    batch.line_end();
    batch.put("CD ");
    batch.put(g.temp.data, g.temp.len);
    batch.line_end();
    CommandLines lines{&batch, false, false};
    if (split_words(field, length, '^', write_command, &lines) == 0) report_menu_error();
    batch.put("cls");
    batch.line_end();
    batch.put("cd ");
    batch.put(g.directory.data, g.directory.len);
    batch.line_end();
    batch.line_end();
    batch.put("KORVANIX ");
    batch.put(g.menu.data, g.menu.len);
    batch.put(" /SKIP.TITLE");
    batch.put(" /NoWriteDir");
    if (g.windows > 0) batch.put(" /WINDOWS");
    batch.line_end();
    // Closed before its name is typed: a batch file that failed must not run.
    batch.close();
    if (!stuffbuffer("batch1.bat\r", 11)) {
        emptybuffer();
        fail(error_keyboard_full, "The keyboard buffer is full", batch_name);
    }
}

void launch_item() {
    write_launch();

    platform::set_video_mode(platform::mode_text);
    platform::text_clear();
    black_text_screen();

    change_to_temp();
    // The black screen must survive the end: this kind leaves the video
    // mode and cursor as they are.
    platform::end_program(platform::EndKind::launch, 0);
}

} // namespace kvx
