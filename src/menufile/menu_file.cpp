#include "menufile/menu_file.hpp"

#include "menufile/byte_source.hpp"
#include "menufile/menu_parser.hpp"
#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "shell/errors.hpp"
#include "shell/menu_location.hpp"
#include "shell/program_state.hpp"
#include "text/dos_names.hpp"

namespace kvx {

namespace {

constexpr uint16_t block_size = 512;
uint8_t block[block_size];

struct FileContext {
    platform::Handle handle;
    const MenuPath* path;
};

void refill_from_file(ByteSource& in) {
    FileContext& file = *static_cast<FileContext*>(in.context);
    uint16_t done = 0;
    uint16_t code = platform::read_file(file.handle, block, block_size, done);
    if (code) {
        (void)platform::close_file(file.handle); // the read error is the one to report
        fail_dos(code, "Cannot read the menu file", file.path->c_str());
    }
    in.next = block;
    in.end = block + done;
}

// "at line 14 (the record that starts at line 13)": where the data ran out
// and where the record that needed more began, when that is elsewhere. For
// fields too large, where the first that did not fit began.
[[noreturn]] void stop_at_line(uint16_t error, const ByteSource& in, const MenuReading& reading,
                               const char* path) {
    static const char record[] = "the record that starts at line ";
    const bool past_end = error == error_input_past_end;
    FixedString<200> text;
    text.append(past_end ? "Input past end of the menu file at line "
                         : "The command fields do not fit in memory from ");
    if (!past_end) text.append(record);
    append_number(text, past_end ? in.line : reading.record_line);
    if (past_end && reading.record_line != in.line) {
        text.append(" (");
        text.append(record);
        append_number(text, reading.record_line);
        text.push(')');
    }
    if (past_end && in.lone_lf)
        text.append("; the cause: its lines end with LF alone, not CR LF (KVXCHECK /FIX writes a "
                    "copy with CR LF)");
    if (!past_end) {
        text.append(", the menu needs ");
        append_number(text, g.command_bytes_needed);
        text.append(" bytes");
    }
    fail(error, text.c_str(), path);
}

// DOS would open a device (CON waits for the keyboard for ever) or refuse
// a directory with a bare error number: both are named instead.
void refuse_non_file(const MenuPath& path) {
    const unsigned base = dos_base_name(path.data, path.len);
    if (dos_device_name(path.data + base, path.len - base))
        fail(error_access, "The menu file names a device, not a file", path.c_str());
    uint8_t attributes = 0;
    if (base < path.len &&
        platform::find_first(path.c_str(), platform::attr_directory, attributes) == 0 &&
        (attributes & platform::attr_directory))
        fail(error_access, "The menu file is a directory, not a file", path.c_str());
}

} // namespace

void allocate_command_pool() {
    uint16_t paragraphs = 0;
    // Any refusal leaves the pool empty (a damaged chain of blocks too): a
    // menu with any command field is then refused at load with error 7,
    // "out of memory", the report a refusal here would give.
    if (platform::allocate_up_to(command_pool_size / 16, g.command_segment, paragraphs)) {
        g.command_segment = 0;
        paragraphs = 0;
    }
    g.command_pool_bytes = static_cast<uint16_t>(paragraphs * 16u);
}

void getmenus() {
    MenuPath path;
    // Both halves are at most a PathString long: the path always fits.
    (void)menu_file_path(g.menudirectory.c_str(), g.menu.data, g.menu.len, '\\', path);

    refuse_non_file(path);

    FileContext file{0, &path};
    uint16_t code = platform::open_file(path.c_str(), platform::open_read, file.handle);
    if (code) fail_dos(code, "Cannot open the menu file", path.c_str());

    ByteSource in;
    in.refill = refill_from_file;
    in.context = &file;
    MenuReading reading;
    uint16_t error = parse_menu(in, &reading);
    (void)platform::close_file(file.handle); // read only: nothing to lose
    if (error) stop_at_line(error, in, reading, path.c_str());
}

namespace {

char pool_at(const void* base, unsigned i) {
    return static_cast<char>(
        platform::peek(g.command_segment, static_cast<uint16_t>(uintptr_t(base) + i)));
}

} // namespace

TextRef command_field(int column, int row, unsigned& length) {
    uint16_t offset = 0;
    length = 0;
    if (column >= 1 && column <= grid_columns && row >= 1 && row <= grid_rows) {
        length = g.command_length[column][row];
        offset = g.command_offset[column][row];
    }
    // The offset travels in the pointer: the pool is not near memory.
    return TextRef{reinterpret_cast<const void*>(uintptr_t(offset)), pool_at};
}

} // namespace kvx
