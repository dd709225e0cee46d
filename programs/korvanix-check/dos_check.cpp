// KVXCHECK.COM: the menu checker on DOS, its options and files. Findings
// go to standard output (so a batch file can redirect them) and the result
// is the errorlevel.
#include "dos_check.hpp"

#include "check_options.hpp"
#include "fix_file.hpp"

#include "menucheck/menu_check.hpp"
#include "menucheck/menu_fix.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "shell/command_line.hpp"
#include "shell/environment.hpp"
#include "shell/menu_location.hpp"
#include "shell/program_state.hpp"
#include "shell/shell.hpp"
#include "text/dos_names.hpp"
#include "text/letters.hpp"
#include "text/wrap.hpp"

namespace {

using namespace kvx;
using namespace kvxcheck;

unsigned length_of(const char* text) {
    unsigned n = 0;
    while (text[n])
        ++n;
    return n;
}

// Set when a line of the report did not reach standard output (a full
// disk under a redirection): the errorlevel then says so.
bool output_failed = false;

// Every message goes out in lines that fit the DOS screen.
void print_to(platform::Handle handle, const char* text) {
    write_wrapped(text, length_of(text), [handle](const char* piece, unsigned n) {
        uint16_t done = 0;
        if (platform::write_file(handle, piece, static_cast<uint16_t>(n), done) || done != n)
            output_failed = true;
    });
}

void print(const char* text) {
    print_to(platform::standard_output, text);
}

const char usage[] = "Usage: KVXCHECK [/STRICT] [/FIX OUT] MENUFILE | /? | /VERSION\r\n"
                     "Checks a menu file, and the menus its switch items reach, the way the\r\n"
                     "program reads them. /FIX OUT writes a copy the program reads as meant.\r\n"
                     "A MENUFILE without a directory is read from MenuDir, else from\r\n"
                     "KVXCHECK's own directory, as KORVANIX reads it.\r\n"
                     "Errorlevel: 0 no errors, 1 errors (or warnings with /STRICT),\r\n"
                     "2 bad usage or a menu file that cannot be read.";

uint8_t block[512];

struct DosHost : CheckHost {
    platform::Handle handle = 0;
    bool is_open = false;
    PathString directory; // of the start file, with its "\" or ":"
    FixedString<160> path;

    uint16_t read_error = 0; // of the last menu read; 0 when none failed
    bool fixing = false;

    static void refill(ByteSource& in) {
        DosHost& host = *static_cast<DosHost*>(in.context);
        uint16_t done = 0;
        const uint16_t code = platform::read_file(host.handle, block, sizeof block, done);
        if (code) {
            // Not the end of the file: findings from here on would be
            // about data never read. The /FIX copy is removed by its writer.
            host.read_error = code;
            done = 0;
            if (!host.fixing) host.stop_unreadable();
        }
        in.next = block;
        in.end = block + done;
    }

    [[noreturn]] void stop_unreadable() {
        FixedString<200> text;
        text.append("KVXCHECK: cannot read ");
        text.append(path.c_str());
        print(text.c_str());
        close_menu();
        platform::end_program(platform::EndKind::error, 2);
    }

    // A directory is named as such, as the program names it; DOS would
    // only say "access denied". (The checker refuses device names before
    // it asks.)
    static uint16_t directory_or_open(const char* file, platform::Handle& h) {
        uint8_t attributes = 0;
        if (platform::find_first(file, platform::attr_directory, attributes) == 0 &&
            (attributes & platform::attr_directory))
            return menu_is_directory;
        return platform::open_file(file, platform::open_read, h);
    }

    uint16_t probe_menu(const char* name) override {
        FixedString<160> target;
        target.append(directory);
        target.append(name);
        if (target.overflowed) return platform::dos_path_not_found;
        platform::Handle h = 0;
        const uint16_t code = directory_or_open(target.c_str(), h);
        if (code == 0) (void)platform::close_file(h); // read only: nothing to lose
        return code;
    }

    uint16_t open_menu(const char* name, bool start, ByteSource& in, const char*& shown) override {
        path.clear();
        if (!start) path.append(directory);
        path.append(name);
        if (path.overflowed) return platform::dos_path_not_found;
        const uint16_t code = directory_or_open(path.c_str(), handle);
        if (code) return code;
        is_open = true;
        in = ByteSource();
        in.refill = refill;
        in.context = this;
        shown = path.c_str();
        return 0;
    }
    void close_menu() override {
        if (is_open) (void)platform::close_file(handle); // read only: nothing to lose
        is_open = false;
    }
    void report(const Finding& f) override {
        FindingText t;
        format_finding(f, t);
        print(t.c_str());
    }
    void summary(const MenuSummary& s) override {
        FindingText t;
        format_summary(s, t);
        print(t.c_str());
    }
};

DosHost host;

bool menu_read_failed() {
    return host.read_error != 0;
}

void print_with_name(const char* text, const char* name) {
    FixedString<200> line;
    line.append(text);
    line.append(name);
    print(line.c_str());
}

// The fixed copy goes to OUT only whole (fix_file.hpp); the menu file and
// an existing OUT are never lost.
bool write_fixed(const char* menu, const char* out, CheckCounts& counts) {
    const unsigned n = length_of(out);
    const unsigned base = dos_base_name(out, n);
    if (dos_device_name(out + base, n - base)) {
        print("KVXCHECK: /FIX needs a file, not a DOS device");
        return false;
    }
    ByteSource in;
    const char* shown = nullptr;
    if (host.open_menu(menu, true, in, shown)) return false;
    host.fixing = true;
    const FixResult result = write_fix_file(menu, out, in, host, counts, menu_read_failed);
    host.fixing = false;
    host.close_menu();
    switch (result) {
    case FixResult::ok:
        return true;
    case FixResult::same_file:
        print("KVXCHECK: /FIX needs a file other than the menu file");
        break;
    case FixResult::read_only:
        print("KVXCHECK: the /FIX file is read-only");
        break;
    case FixResult::cannot_create:
        print("KVXCHECK: cannot create the /FIX file");
        break;
    case FixResult::cannot_write:
        print("KVXCHECK: cannot write the /FIX file (disk full?); it is removed");
        break;
    case FixResult::left_behind:
        print_with_name("KVXCHECK: cannot write the /FIX file, and cannot remove ",
                        fix_scratch_name());
        break;
    case FixResult::unreadable:
        print_with_name("KVXCHECK: cannot read ", menu);
        break;
    case FixResult::cannot_replace:
        print_with_name("KVXCHECK: cannot replace the /FIX file; it is as it was: ", out);
        break;
    case FixResult::backup_left:
        print_with_name("KVXCHECK: the /FIX file is written; its old copy stays as ",
                        fix_backup_name());
        return true;
    }
    return false;
}

} // namespace

void kvxcheck_main() {
    char tail[platform::command_tail_capacity + 1];
    const unsigned n = read_command_tail(tail);
    // Words split at blanks, in place.
    const char* words[8];
    unsigned count = 0;
    for (unsigned i = 0; i < n;) {
        while (i < n && tail[i] == ' ')
            tail[i++] = 0;
        if (i >= n) break;
        if (count == 8)
            count = 9; // too many: bad usage below
        else
            words[count++] = tail + i;
        while (i < n && tail[i] != ' ')
            ++i;
    }

    CheckOptions options;
    const char* culprit = nullptr;
    const CheckRequest request =
        count > 8 ? CheckRequest::unknown_option
                  : parse_check_options(words, count, Spelling::dos, options, culprit);
    if (request == CheckRequest::help || request == CheckRequest::version) {
        print(request == CheckRequest::help ? usage : "KVXCHECK " KVX_VERSION);
        platform::end_program(platform::EndKind::usage, 0);
    }
    if (request != CheckRequest::check) {
        print(usage);
        platform::end_program(platform::EndKind::usage, 2);
    }
    // A plain name is looked up where the program looks it up: in MenuDir,
    // else in this program's directory, which is KORVANIX.COM's when they
    // are installed together. The findings then name the file read.
    MenuPath resolved;
    const char* menu = options.menu;
    if (is_plain_menu_name(menu)) {
        PathString menudir, own;
        if (!directory_value("MenuDir", menudir)) menudir.clear(); // as the program reads it
        program_directory(own);
        if (!menu_file_path(menu_directory(menudir.c_str(), own.c_str()), menu, length_of(menu),
                            '\\', resolved)) {
            print("KVXCHECK: the menu directory and name make too long a path");
            platform::end_program(platform::EndKind::usage, 2);
        }
        menu = resolved.c_str();
    }
    const char* fix = options.fix;
    // OUT spelt as the menu was typed names the menu too when typed in its
    // directory: handed on as the menu itself, which /FIX refuses.
    if (fix && equal_ignoring_case(options.menu, fix)) fix = menu;

    // Switch targets are looked up beside the start file, as the program
    // looks them up in its menu directory.
    const char* base = menu;
    for (const char* p = menu; *p; ++p)
        if (*p == '\\' || *p == ':') base = p + 1;
    host.directory.assign(menu, static_cast<unsigned>(base - menu));
    host.fix_option = "/FIX";

    CheckCounts counts = check_menus(host, menu, base);
    bool fix_failed = false;
    if (fix && !counts.start_unreadable) fix_failed = !write_fixed(menu, fix, counts);
    int status = check_status(counts, options.strict);
    if (fix_failed) status = 2;
    if (output_failed) {
        print_to(platform::standard_error, "KVXCHECK: cannot write the report");
        status = 2;
    }
    platform::end_program(platform::EndKind::quit, static_cast<uint8_t>(status));
}
