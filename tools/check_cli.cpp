#include "check_cli.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "menucheck/cp437.hpp"
#include "menucheck/menu_check.hpp"
#include "menucheck/menu_fix.hpp"

namespace kvxtool {

namespace {

const char usage[] =
    "Usage: korvanix-check [--strict] [--fix OUT | --in-place] [--json] [--menu-dir DIR] MENUFILE\n"
    "Checks a menu file, and the menus its switch items reach, the way the program reads them.\n"
    "  --strict        exit status 1 for warnings too\n"
    "  --fix OUT       write a copy the program reads as meant (CR LF, code page 437, quoted "
    "commas)\n"
    "  --in-place      replace MENUFILE by that copy (through a new file and a rename)\n"
    "  --json          findings as JSON\n"
    "  --menu-dir DIR  where switch items' menus are (default: MENUFILE's directory)\n"
    "Exit status: 0 no errors, 1 errors (or warnings with --strict), 2 bad usage or unreadable "
    "file.\n";

struct Options {
    bool strict = false;
    bool json = false;
    bool in_place = false;
    std::string fix;
    std::string menu_dir;
    std::string menu;
};

// Code page 437 text of the checker as UTF-8 for a Linux terminal.
std::string to_utf8(const char* text) {
    std::string s;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        uint32_t u = kvx::cp437_glyph(*p);
        if (u < 0x80) {
            s += static_cast<char>(u);
        } else if (u < 0x800) {
            s += static_cast<char>(0xC0 | (u >> 6));
            s += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (u >> 12));
            s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return s;
}

std::string json_string(const std::string& s) {
    std::string j = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') j += '\\';
        j += c;
    }
    return j + "\"";
}

const char* severity_name(kvx::Severity s) {
    return s == kvx::Severity::error ? "error" : s == kvx::Severity::warning ? "warning" : "note";
}

// The file of dir whose name matches name regardless of case, as DOS
// finds it; empty when there is none.
std::string find_in_dir(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

uint16_t read_whole(const std::string& path, std::vector<uint8_t>& data) {
    data.clear();
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return errno == ENOENT ? 2 : errno == ENOTDIR ? 3 : 5;
    uint8_t block[65536];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            ::close(fd);
            return 5;
        }
        if (n == 0) break;
        data.insert(data.end(), block, block + n);
    }
    ::close(fd);
    return 0;
}

class LinuxHost : public kvx::CheckHost {
  public:
    LinuxHost(const Options& o, std::FILE* out) : options_(o), out_(out) {}

    uint16_t open_menu(const char* name, bool start, kvx::ByteSource& in,
                       const char*& shown) override {
        if (start) {
            path_ = name;
        } else {
            const std::string found = find_in_dir(options_.menu_dir, name);
            if (found.empty()) return 2;
            path_ = options_.menu_dir.empty() ? found : options_.menu_dir + "/" + found;
        }
        const uint16_t code = read_whole(path_, data_);
        if (code) return code;
        in = kvx::memory_source(data_.data(), data_.size());
        shown = path_.c_str();
        return 0;
    }

    void report(const kvx::Finding& f) override {
        if (options_.json) {
            findings_.push_back("{\"file\":" + json_string(f.file) +
                                ",\"line\":" + std::to_string(f.line) + ",\"severity\":\"" +
                                severity_name(f.severity) +
                                "\",\"message\":" + json_string(to_utf8(f.text)) + "}");
            return;
        }
        kvx::FindingText t;
        kvx::format_finding(f, t);
        std::fprintf(out_, "%s\n", to_utf8(t.c_str()).c_str());
    }

    void summary(const kvx::MenuSummary& s) override {
        if (options_.json) {
            menus_.push_back("{\"file\":" + json_string(s.file) +
                             ",\"stop_error\":" + std::to_string(s.stop_error) + ",\"items\":" +
                             std::to_string(s.items) + ",\"columns\":" + std::to_string(s.columns) +
                             ",\"rows\":" + std::to_string(s.rows) +
                             ",\"launchable\":" + std::to_string(s.launchable) +
                             ",\"switches\":" + std::to_string(s.switches) + "}");
            return;
        }
        kvx::FindingText t;
        kvx::format_summary(s, t);
        std::fprintf(out_, "%s\n", to_utf8(t.c_str()).c_str());
    }

    void print_json(int status) {
        std::string j = "{\"findings\":[";
        for (size_t i = 0; i < findings_.size(); ++i)
            j += (i ? ",\n  " : "\n  ") + findings_[i];
        j += "],\n\"menus\":[";
        for (size_t i = 0; i < menus_.size(); ++i)
            j += (i ? ",\n  " : "\n  ") + menus_[i];
        j += "],\n\"status\":" + std::to_string(status) + "}\n";
        std::fputs(j.c_str(), out_);
    }

  private:
    const Options& options_;
    std::FILE* out_;
    std::string path_;
    std::vector<uint8_t> data_;
    std::vector<std::string> findings_;
    std::vector<std::string> menus_;
};

struct FdOutput : kvx::FixOutput {
    int fd;
    explicit FdOutput(int f) : fd(f) {}
    bool write(const uint8_t* data, unsigned n) override {
        while (n > 0) {
            ssize_t w = ::write(fd, data, n);
            if (w <= 0) return false;
            data += w;
            n -= static_cast<unsigned>(w);
        }
        return true;
    }
};

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

std::string base_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The fixed copy goes to a new file beside target, which replaces target
// only once it is complete: a failure leaves target as it was.
bool write_fixed(const std::string& input, const std::string& target, LinuxHost& host,
                 kvx::CheckCounts& counts, std::FILE* err) {
    std::vector<uint8_t> data;
    if (read_whole(input, data)) {
        std::fprintf(err, "korvanix-check: cannot read %s\n", input.c_str());
        return false;
    }
    std::string dir = directory_of(target);
    std::string temp = (dir.empty() ? std::string(".") : dir) + "/.korvanix-check-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        std::fprintf(err, "korvanix-check: cannot create a file beside %s: %s\n", target.c_str(),
                     std::strerror(errno));
        return false;
    }
    struct stat st;
    mode_t mode = 0644;
    if (::stat(target.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else if (::stat(input.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    FdOutput out(fd);
    kvx::ByteSource in = kvx::memory_source(data.data(), data.size());
    bool ok = kvx::fix_menu(in, out, host, input.c_str(), counts);
    const int write_errno = errno;
    ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(name.data(), target.c_str()) == 0) return true;
    std::fprintf(err, "korvanix-check: cannot write %s: %s; it is left as it was\n", target.c_str(),
                 std::strerror(write_errno ? write_errno : errno));
    ::unlink(name.data());
    return false;
}

} // namespace

int run_check(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    Options o;
    bool menu_dir_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h" || a == "/?") {
            std::fputs(usage, out);
            return 0;
        }
        if (a == "--version") {
            std::fputs("korvanix-check " KVX_VERSION "\n", out);
            return 0;
        }
        if (a == "--strict") {
            o.strict = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--in-place") {
            o.in_place = true;
        } else if ((a == "--fix" || a == "--menu-dir") && i + 1 < argc) {
            (a == "--fix" ? o.fix : o.menu_dir) = argv[++i];
            menu_dir_given = menu_dir_given || a == "--menu-dir";
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(err, "korvanix-check: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else if (o.menu.empty()) {
            o.menu = a;
        } else {
            std::fprintf(err, "korvanix-check: more than one menu file\n%s", usage);
            return 2;
        }
    }
    if (o.menu.empty() || (o.in_place && !o.fix.empty()) || o.fix == "-") {
        std::fprintf(err, "korvanix-check: %s\n%s",
                     o.menu.empty() ? "no menu file named"
                                    : "--fix and --in-place exclude each other",
                     usage);
        return 2;
    }
    if (!menu_dir_given) o.menu_dir = directory_of(o.menu);

    LinuxHost host(o, out);
    kvx::CheckCounts counts = kvx::check_menus(host, o.menu.c_str(), base_name(o.menu).c_str());
    bool fix_failed = false;
    if (!counts.start_unreadable && (o.in_place || !o.fix.empty()))
        fix_failed = !write_fixed(o.menu, o.in_place ? o.menu : o.fix, host, counts, err);
    int status = kvx::check_status(counts, o.strict);
    if (fix_failed) status = 2;
    if (o.json) host.print_json(status);
    return status;
}

} // namespace kvxtool
