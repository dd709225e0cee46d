// libFuzzer target: the checker against the program. For any menu bytes
// the program itself runs on the simulated PC (its reader, then a launch of
// every launchable item, each writing its batch file), and:
// - the checker's summary agrees with the program on whether it stops and
//   with which error, the number of items, and how many launch or switch;
// - where the checker says nothing (no warning, no error), the program
//   does what the file plainly says to someone reading it line by line in
//   an editor: the same items, each of the same kind, each name drawn as
//   written, and each launch writing the batch file of the commands as
//   written, with no % the batch file's interpreter would take;
// - the fixed copy fixes nothing more when fixed again, keeps that plain
//   reading, and the same holds for it.
// Any disagreement traps, and libFuzzer keeps the input.
#include <stddef.h>
#include <stdint.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chunked_source.hpp"
#include "launch/launch.hpp"
#include "menucheck/menu_check.hpp"
#include "menucheck/menu_fix.hpp"
#include "menufile/menu_file.hpp"
#include "platform/files.hpp"
#include "shell/errors.hpp"
#include "shell/item_kind.hpp"
#include "shell/program_state.hpp"
#include "shell/shell.hpp"
#include "simpc/sim.hpp"
#include "text/cp437.hpp"

namespace {

using kvx::g;

// A disagreement: says which, then stops the run for libFuzzer.
void agree(bool ok, int line) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_menu_differential.cpp:%d: disagreement\n", line);
    __builtin_trap();
}
#define AGREE(condition) agree(condition, __LINE__)

struct Item {
    kvx::ItemKind kind = kvx::ItemKind::heading;
    std::string name;  // as drawn: at most 20 bytes
    std::string batch; // launch items: batch1.bat
};

struct View {
    int error = 0; // the program stops with this number, or 0
    std::vector<Item> items;
};

bool operator==(const Item& a, const Item& b) {
    return a.kind == b.kind && a.name == b.name && a.batch == b.batch;
}

const char temp_dir[] = "C:\\TMP";
const char return_dir[] = "C:\\MENU";

std::string batch_of(const std::vector<std::string>& commands) {
    std::string b = std::string("@cls\r\n@Echo off\r\nCD ") + temp_dir + "\r\n";
    if (!commands.empty() && !commands[0].empty())
        for (const std::string& c : commands)
            b += c + "\r\n";
    return b + "cls\r\ncd " + return_dir + "\r\n\r\nKORVANIX MENU.DAT /SKIP.TITLE /NoWriteDir\r\n";
}

// ---- The program on the simulated PC.

std::string scratch_dir;

void remove_scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_dir, ignored);
}

// The simulated PC's drive C:, one for the whole run, removed at its end.
std::string scratch() {
    std::string& dir = scratch_dir;
    if (dir.empty()) {
        char name[] = "/tmp/kvx-differential-XXXXXX";
        if (!mkdtemp(name)) AGREE(false);
        dir = name;
        std::atexit(remove_scratch);
        std::filesystem::create_directories(dir + "/MENU");
        std::filesystem::create_directories(dir + "/TMP");
    }
    return dir;
}

std::string read_dos_file(const char* path) {
    platform::Handle h = 0;
    std::string s;
    if (platform::open_file(path, platform::open_read, h)) return "(unreadable)";
    uint8_t block[512];
    for (uint16_t done = 0;;) {
        if (platform::read_file(h, block, sizeof block, done) || done == 0) break;
        s.append(reinterpret_cast<const char*>(block), done);
    }
    (void)platform::close_file(h);
    return s;
}

View program_view(const std::string& menu) {
    const std::string root = scratch();
    {
        std::FILE* f = std::fopen((root + "/MENU/MENU.DAT").c_str(), "wb");
        AGREE(f != nullptr);
        std::fwrite(menu.data(), 1, menu.size(), f);
        std::fclose(f);
    }
    sim::Config config;
    config.drives = {{'C', root}};
    config.env = {{"TEMP", temp_dir}, {"KORVANIX", return_dir}};
    config.max_seconds = 60;
    sim::reset(config);
    View view;
    const sim::Result r = sim::run([&view] {
        g = kvx::ProgramState();
        g.menudirectory.assign(return_dir);
        g.directory.assign(return_dir);
        g.menu.assign("MENU.DAT");
        kvx::allocate_command_pool();
        kvx::getmenus();
        for (int k = 1; k <= g.totalgames; ++k) {
            const int column = (k - 1) % kvx::grid_columns + 1,
                      row = (k - 1) / kvx::grid_columns + 1;
            Item item;
            item.name.assign(g.menuname[column][row].data, g.menuname[column][row].len);
            unsigned length = 0;
            const kvx::TextRef field = kvx::command_field(column, row, length);
            item.kind = kvx::classify_item(field, length).kind;
            if (item.kind == kvx::ItemKind::launch) {
                g.horz = static_cast<int16_t>(column);
                g.vert = static_cast<int16_t>(row);
                kvx::write_launch();
                item.batch = read_dos_file("C:\\TMP\\BATCH1.BAT");
                // The program ends after one launch; the name it typed is
                // taken off before the next, or the buffer fills.
                kvx::emptybuffer();
            }
            view.items.push_back(item);
        }
    });
    if (r.end == sim::Result::error) {
        view.error = r.error_number;
        view.items.clear();
    }
    return view;
}

// ---- The plain reading: lines as an editor shows them.

std::vector<std::string> editor_lines(const std::string& data) {
    std::vector<std::string> lines;
    std::string line;
    size_t n = data.find('\x1a');
    if (n == std::string::npos) n = data.size();
    bool open = false;
    for (size_t i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            // CR LF, LF CR and LF CR LF are one line end, as a lone CR or LF.
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
            if (c == '\n' && i + 1 < n && data[i + 1] == '\r') {
                ++i;
                if (i + 1 < n && data[i + 1] == '\n') ++i;
            }
            lines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        line += c;
        open = true;
    }
    if (open) lines.push_back(line);
    return lines;
}

std::string upper(const std::string& s) {
    std::string u;
    for (char c : s)
        u += kvx::upper_case(c);
    return u;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A field as its author means it: the line after its leading blanks (the
// manual says they do not count), or what lies between the quotes of a
// line that is wholly quoted.
std::string author_field(const std::string& line) {
    size_t a = line.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    if (line[a] == '"') {
        size_t b = line.find_last_not_of(" \t");
        if (b > a && line[b] == '"' && line.find('"', a + 1) == b)
            return line.substr(a + 1, b - a - 1);
    }
    return line.substr(a);
}

View plain_view(const std::string& data) {
    const std::vector<std::string> lines = editor_lines(data);
    View view;
    if (lines.empty()) {
        view.error = kvx::error_input_past_end;
        return view;
    }
    for (size_t i = 1; view.items.size() < size_t(kvx::max_items); i += 2) {
        if (i >= lines.size()) {
            // Only the title: the program needs a name line, or an empty one.
            if (i == 1) view.error = kvx::error_input_past_end;
            break;
        }
        if (lines[i].empty()) break;
        if (i + 1 >= lines.size()) {
            view.error = kvx::error_input_past_end;
            break;
        }
        Item item;
        item.name = lines[i].substr(0, kvx::name_width);
        std::string field = author_field(lines[i + 1]) + " ";
        item.kind = kvx::classify_item(field, unsigned(field.size())).kind;
        if (item.kind == kvx::ItemKind::launch) {
            std::vector<std::string> commands;
            field.pop_back();
            size_t start = 0;
            for (;;) {
                size_t caret = field.find('^', start);
                commands.push_back(upper(trimmed(field.substr(start, caret - start))));
                if (caret == std::string::npos) break;
                start = caret + 1;
                if (start == field.size()) break; // a caret at the end adds nothing
            }
            if (!field.empty() && field.back() == '^') commands.push_back("");
            item.batch = batch_of(commands);
        }
        view.items.push_back(item);
    }
    if (view.error) view.items.clear();
    return view;
}

// A % a batch file's interpreter would take: not %%, not %NAME%.
bool stray_percent(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') continue;
        if (i + 1 < line.size() && line[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = line.find('%', i + 1);
        if (j == std::string::npos || j == i + 1 || (line[i + 1] >= '0' && line[i + 1] <= '9'))
            return true;
        const std::string name = line.substr(i + 1, j - i - 1);
        if (name.find_first_of(" =") != std::string::npos) return true;
        i = j;
    }
    return false;
}

// ---- The checker.

struct Host : kvx::CheckHost {
    const std::string* data = nullptr;
    Chunks chunks{};
    size_t block = 1;
    int complaints = 0; // warnings and errors about the start file
    kvx::MenuSummary start{};
    bool start_seen = false;
    std::string other = "Other\r\nItem\r\ndir \r\n";

    uint16_t open_menu(const char*, bool first, kvx::ByteSource& in, const char*& shown) override {
        const std::string& bytes = first ? *data : other;
        chunks = Chunks{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0,
                        first ? block : bytes.size()};
        in = kvx::ByteSource();
        in.refill = refill_chunk;
        in.context = &chunks;
        shown = first ? "MENU.DAT" : "OTHER.DAT";
        return 0;
    }
    uint16_t probe_menu(const char*) override { return 0; }
    void report(const kvx::Finding& f) override {
        if (std::string(f.file) == "MENU.DAT" && f.severity != kvx::Severity::note) ++complaints;
    }
    void summary(const kvx::MenuSummary& s) override {
        if (std::string(s.file) == "MENU.DAT" && !start_seen) {
            start = s;
            start_seen = true;
        }
    }
};

struct StringOutput : kvx::FixOutput {
    std::string bytes;
    bool write(const uint8_t* d, unsigned n) override {
        bytes.append(reinterpret_cast<const char*>(d), n);
        return true;
    }
};

struct Checked {
    Host host;
    kvx::CheckCounts counts;
};

void check_menu(const std::string& data, size_t block, Checked& c) {
    c.host.data = &data;
    c.host.block = block;
    c.counts = kvx::check_menus(c.host, "MENU.DAT", "MENU.DAT");
    AGREE(c.host.start_seen);
}

std::string fixed(const std::string& data, const Checked& c) {
    StringOutput out;
    Host quiet;
    kvx::CheckCounts counts = c.counts;
    kvx::ByteSource in =
        kvx::memory_source(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    AGREE(kvx::fix_menu(in, out, quiet, "MENU.DAT", counts));
    return out.bytes;
}

// The checker against the program and, where it is silent, the program
// against the plain reading.
void differential(const std::string& data, size_t block, Checked& c) {
    check_menu(data, block, c);
    const View program = program_view(data);
    const kvx::MenuSummary& s = c.host.start;
    AGREE(s.stop_error == program.error);
    if (!program.error) {
        int launch = 0, switches = 0;
        for (const Item& item : program.items) {
            launch += item.kind == kvx::ItemKind::launch;
            switches += item.kind == kvx::ItemKind::menu_switch;
        }
        AGREE(s.items == int(program.items.size()));
        AGREE(s.launchable == launch && s.switches == switches);
    }
    if (c.host.complaints) return;
    const View plain = plain_view(data);
    AGREE(plain.error == program.error);
    AGREE(plain.items.size() == program.items.size());
    for (size_t i = 0; i < plain.items.size(); ++i) {
        AGREE(plain.items[i] == program.items[i]);
        const std::string& b = program.items[i].batch;
        size_t from = b.find("\r\n", b.find("CD ")) + 2, to = b.rfind("cls\r\n");
        if (!b.empty() && from < to) AGREE(!stray_percent(b.substr(from, to - from)));
    }
}

// The plain reading with UTF-8 taken as the fixed copy writes it.
std::string as_code_page(const std::string& s) {
    std::string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
    for (size_t i = 0; i < s.size();) {
        uint32_t code = 0;
        const unsigned n = kvx::utf8_sequence(p + i, unsigned(s.size() - i), code);
        const int byte = n ? kvx::cp437_from_unicode(code) : -1;
        if (byte >= 0) {
            out += char(byte);
            i += n;
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0 || size > 4096) return 0;
    const size_t block = bytes[0] == 0 ? size : bytes[0];
    const std::string data(reinterpret_cast<const char*>(bytes + 1), size - 1);

    Checked original;
    differential(data, block, original);

    const std::string once = fixed(data, original);
    Checked fixed_check;
    differential(once, block, fixed_check);
    AGREE(fixed(once, fixed_check) == once);

    // The fix keeps what the lines say, whatever else is wrong, where no
    // double quote can join lines for the program.
    if (data.find('"') == std::string::npos) {
        const View before = plain_view(original.counts.start_is_utf8 ? as_code_page(data) : data);
        const View after = plain_view(once);
        AGREE(before.error == after.error && before.items.size() == after.items.size());
        for (size_t i = 0; i < before.items.size(); ++i)
            AGREE(before.items[i].kind == after.items[i].kind &&
                  before.items[i].batch == after.items[i].batch);
    }
    return 0;
}
