#include "scan_cli.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "menucheck/report_text.hpp"
#include "menuscan/host_store.hpp"
#include "menuscan/posix_folders.hpp"
#include "menuscan/scan_text.hpp"
#include "menuscan/scanner.hpp"
#include "scan_options.hpp"
#include "text/cp437.hpp"

namespace kvxtool {

namespace {

const char usage[] =
    "Usage: korvanix-scan [options] FOLDER...\n"
    "Writes menus of the DOS programs in the FOLDERs: one item per program folder, sorted,\n"
    "split into linked menus of at most 75 items, each checked to load as meant.\n"
    "  --out DIR       where the menu files go (default: the current directory)\n"
    "  --name FILE     the first menu's file name (default MENU.DAT)\n"
    "  --title TEXT    the first menu's title (default: the first FOLDER's name)\n"
    "  --depth N       how deep to look below each FOLDER (default 3, at most 6)\n"
    "  --all           also list folders whose only programs are installers\n"
    "  --update        keep the names and commands of menus written earlier\n"
    "  --dry-run       print the menus instead of writing them\n"
    "  --force         replace menu files the scanner did not write\n"
    "  --drive L=DIR   the host folder that is DOS drive L (repeatable; default C=.)\n"
    "Exit status: 0 written, 1 written with warnings (folders left out), 2 bad usage or\n"
    "nothing written.\n";

// Text typed on Linux is UTF-8; menus are code page 437.
std::string to_cp437(const char* text) {
    std::string out;
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
    for (size_t n = std::strlen(text), i = 0; i < n; ++i) {
        uint32_t code = 0;
        const unsigned length = s[i] >= 0x80 ? kvx::utf8_sequence(s + i, unsigned(n - i), code) : 0;
        if (!length) {
            out += static_cast<char>(s[i]);
            continue;
        }
        const int b = kvx::cp437_from_unicode(code);
        out += b >= 0 ? static_cast<char>(b) : '?';
        i += length - 1;
    }
    return out;
}

class LinuxReport : public kvx::ScanReport {
  public:
    LinuxReport(std::FILE* out, std::FILE* err) : out_(out), err_(err), tty_(isatty(fileno(err))) {}

    void finding(const kvx::Finding& f) override {
        clear_progress();
        kvx::FindingText t;
        kvx::format_finding(f, t);
        std::fprintf(out_, "%s\n", kvx::to_utf8(t.c_str()).c_str());
    }
    void menu(const char* file, unsigned programs, unsigned links) override {
        clear_progress();
        std::fprintf(out_, "%s\n", kvx::scan_menu_line(file, programs, links).c_str());
    }
    void progress(uint32_t folders) override {
        if (!tty_) return;
        std::fprintf(err_, "\rkorvanix-scan: %lu folders", static_cast<unsigned long>(folders));
        std::fflush(err_);
        shown_ = true;
    }
    void clear_progress() {
        if (!shown_) return;
        std::fputs("\r\033[K", err_);
        shown_ = false;
    }

  private:
    std::FILE* out_;
    std::FILE* err_;
    bool tty_;
    bool shown_ = false;
};

} // namespace

int run_scan(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    kvxscan::ScanOptions o;
    const char* problem = nullptr;
    const char* culprit = nullptr;
    switch (kvxscan::parse_scan_options(argv + 1, argc > 1 ? unsigned(argc - 1) : 0u,
                                        kvxscan::Spelling::posix, o, problem, culprit)) {
    case kvxscan::ScanRequest::help:
        std::fputs(usage, out);
        return 0;
    case kvxscan::ScanRequest::version:
        std::fputs("korvanix-scan " KVX_VERSION "\n", out);
        return 0;
    case kvxscan::ScanRequest::bad:
        std::fprintf(err, "korvanix-scan: %s%s%s\n%s", culprit ? culprit : "", culprit ? ": " : "",
                     problem, usage);
        return 2;
    case kvxscan::ScanRequest::scan:
        break;
    }

    kvx::PosixFolders folders;
    if (o.drive_count == 0) o.drives[o.drive_count++] = "C=.";
    for (unsigned i = 0; i < o.drive_count; ++i) {
        if (!folders.map_drive(o.drives[i][0], o.drives[i] + 2)) {
            std::fprintf(err, "korvanix-scan: --drive %s: not a folder\n", o.drives[i]);
            return 2;
        }
    }
    std::vector<std::string> dos(o.folder_count);
    std::vector<const char*> roots;
    for (unsigned i = 0; i < o.folder_count; ++i) {
        std::string error;
        if (!folders.dos_path(o.folders[i], dos[i], error)) {
            std::fprintf(err, "korvanix-scan: %s\n", error.c_str());
            return 2;
        }
        roots.push_back(dos[i].c_str());
    }
    const std::string out_dir = o.out ? o.out : ".";
    struct stat st;
    if (::stat(out_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(err, "korvanix-scan: --out %s: not a folder\n", out_dir.c_str());
        return 2;
    }

    kvx::ScanOptions scan;
    scan.folders = roots.data();
    scan.folder_count = o.folder_count;
    scan.name = o.name;
    const std::string title = o.title ? to_cp437(o.title) : std::string();
    scan.title = o.title ? title.c_str() : nullptr;
    scan.depth = o.depth;
    scan.all = o.all;
    scan.update = o.update;
    scan.force = o.force;
    kvx::HostStore store(o.out ? o.out : "", o.dry_run, out);
    LinuxReport report(out, err);
    const kvx::ScanResult r = kvx::scan_collection(folders, store, report, scan);
    report.clear_progress();
    if (r.status == 2 && !store.failure().empty())
        std::fprintf(err, "korvanix-scan: %s\n", store.failure().c_str());
    std::fprintf(out, "korvanix-scan: %s\n", kvx::scan_summary_line(r, o.dry_run).c_str());
    return r.status;
}

} // namespace kvxtool
