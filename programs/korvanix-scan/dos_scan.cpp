// KVXSCAN.COM: the scanner on DOS. What it writes and finds goes to
// standard output (a batch file can redirect it), the folder counter to
// standard error, the result to the errorlevel.
#include "dos_scan.hpp"

#include "dos_folders.hpp"
#include "scan_options.hpp"

#include "menucheck/menu_check.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "shell/command_line.hpp"
#include "shell/program_state.hpp"
#include "text/letters.hpp"

namespace {

using namespace kvx;
using namespace kvxscan;

void put(platform::Handle h, const char* text) {
    unsigned n = 0;
    while (text[n])
        ++n;
    uint16_t done = 0;
    // A redirection that fails loses the text; the errorlevel still tells.
    (void)platform::write_file(h, text, static_cast<uint16_t>(n), done);
}

void print(const char* text) {
    put(platform::standard_output, text);
    put(platform::standard_output, "\r\n");
}

const char usage[] =
    "Usage: KVXSCAN [options] FOLDER...\r\n"
    "Writes menus of the DOS programs in the FOLDERs, split into linked menus of\r\n"
    "at most 75 items. Options (with / or --, any case):\r\n"
    "  /OUT DIR     where the menu files go (default: the current directory)\r\n"
    "  /NAME FILE   the first menu's file name (default MENU.DAT)\r\n"
    "  /TITLE TEXT  the first menu's title (\"in quotes\" for blanks)\r\n"
    "  /DEPTH N     how deep to look below each FOLDER (default 3, at most 6)\r\n"
    "  /ALL         also list folders whose only programs are installers\r\n"
    "  /UPDATE      keep the names and commands of menus written earlier\r\n"
    "  /DRY-RUN     show the menus instead of writing them\r\n"
    "  /FORCE       replace menu files the scanner did not write\r\n"
    "Errorlevel: 0 written, 1 written with warnings, 2 bad usage or nothing written.";

struct DosReport : ScanReport {
    bool counter = false;
    void finding(const Finding& f) override {
        clear();
        FindingText t;
        format_finding(f, t);
        print(t.c_str());
    }
    void menu(const char* file, unsigned programs, unsigned links) override {
        clear();
        FindingText t;
        t.append(file);
        t.append(": ");
        append_number(t, programs + links);
        t.append(programs + links == 1 ? " item: " : " items: ");
        append_number(t, programs);
        t.append(programs == 1 ? " program, " : " programs, ");
        append_number(t, links);
        t.append(links == 1 ? " switch item" : " switch items");
        print(t.c_str());
    }
    void progress(uint32_t folders) override {
        FindingText t;
        t.append("\rKVXSCAN: ");
        append_number(t, folders);
        t.append(" folders");
        put(platform::standard_error, t.c_str());
        counter = true;
    }
    void clear() {
        if (!counter) return;
        put(platform::standard_error, "\r                         \r");
        counter = false;
    }
};

DosFolders folders;
DosStore store;
DosReport report;
FixedString<70> roots[max_folders];
const char* root_names[max_folders];
char tail[platform::command_tail_capacity + 1];

[[noreturn]] void stop(const char* problem, const char* culprit) {
    FindingText t;
    t.append("KVXSCAN: ");
    if (culprit) {
        t.append(culprit);
        t.append(": ");
    }
    t.append(problem);
    print(t.c_str());
    platform::end_program(platform::EndKind::usage, 2);
}

// FOLDER as an absolute DOS path in upper case: "GAMES" -> "C:\WORK\GAMES".
void absolute(const char* folder, FixedString<70>& out) {
    out.clear();
    char drive = static_cast<char>('A' + platform::current_drive());
    if (folder[0] && folder[1] == ':') {
        drive = ascii_upper(folder[0]);
        folder += 2;
    }
    out.push(drive);
    out.append(":\\");
    if (*folder != '\\') {
        char current[platform::current_dir_bytes];
        if (platform::get_current_dir(static_cast<uint8_t>(drive - 'A' + 1), current))
            stop("no such drive", folder);
        out.append(current);
    }
    // Parts one by one: "." stays, ".." goes up.
    for (const char* p = folder; *p;) {
        while (*p == '\\')
            ++p;
        const char* start = p;
        while (*p && *p != '\\')
            ++p;
        const unsigned n = static_cast<unsigned>(p - start);
        if (n == 0 || (n == 1 && start[0] == '.')) continue;
        if (n == 2 && start[0] == '.' && start[1] == '.') {
            while (out.len > 3 && out[out.len - 1] != '\\')
                out.truncate(out.len - 1);
            if (out.len > 3) out.truncate(out.len - 1);
            continue;
        }
        if (out[out.len - 1] != '\\') out.push('\\');
        for (unsigned i = 0; i < n; ++i)
            out.push(ascii_upper(start[i]));
    }
    if (out.overflowed) stop("the path is too long", folder);
}

} // namespace

void kvxscan_main() {
    const unsigned n = read_command_tail(tail);
    // Words split at blanks, in place; "a b" is one word.
    const char* words[24];
    unsigned count = 0;
    for (unsigned i = 0; i < n;) {
        while (i < n && tail[i] == ' ')
            tail[i++] = 0;
        if (i >= n) break;
        const bool quoted = tail[i] == '"';
        if (quoted) tail[i++] = 0;
        if (count == 24) stop("too many words", nullptr);
        words[count++] = tail + i;
        while (i < n && (quoted ? tail[i] != '"' : tail[i] != ' '))
            ++i;
        if (quoted && i < n) tail[i++] = 0;
    }

    kvxscan::ScanOptions options;
    const char* problem = nullptr;
    const char* culprit = nullptr;
    switch (parse_scan_options(words, count, Spelling::dos, options, problem, culprit)) {
    case ScanRequest::help:
        print(usage);
        platform::end_program(platform::EndKind::usage, 0);
    case ScanRequest::version:
        print("korvanix-scan " KVX_VERSION);
        platform::end_program(platform::EndKind::usage, 0);
    case ScanRequest::bad:
        print(usage);
        stop(problem, culprit);
    case ScanRequest::scan:
        break;
    }
    for (unsigned i = 0; i < options.folder_count; ++i) {
        absolute(options.folders[i], roots[i]);
        root_names[i] = roots[i].c_str();
        uint8_t attribute = 0;
        if (roots[i].len > 3 &&
            !platform::find_first(roots[i].c_str(), platform::attr_directory, attribute) &&
            !(attribute & platform::attr_directory))
            stop("a file, not a folder", options.folders[i]);
    }
    store.set_directory(options.out ? options.out : "");
    store.dry_run = options.dry_run;

    kvx::ScanOptions scan;
    scan.folders = root_names;
    scan.folder_count = options.folder_count;
    scan.name = options.name;
    scan.title = options.title;
    scan.depth = options.depth;
    scan.all = options.all;
    scan.update = options.update;
    scan.force = options.force;
    const ScanResult r = scan_collection(folders, store, report, scan);
    report.clear();
    FindingText t;
    t.append("korvanix-scan: ");
    append_number(t, r.folders);
    t.append(" folders, ");
    append_number(t, r.programs);
    t.append(" programs, ");
    append_number(t, r.menus);
    t.append(r.menus == 1 ? " menu " : " menus ");
    t.append(r.status == 2     ? "made, nothing written"
             : options.dry_run ? "shown, nothing written"
                               : "written");
    if (r.dropped) {
        t.append(", ");
        append_number(t, r.dropped);
        t.append(r.dropped == 1 ? " item dropped" : " items dropped");
    }
    if (r.warnings) {
        t.append(", ");
        append_number(t, r.warnings);
        t.append(r.warnings == 1 ? " warning" : " warnings");
    }
    print(t.c_str());
    platform::end_program(platform::EndKind::quit, static_cast<uint8_t>(r.status));
}
