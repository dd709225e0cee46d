#include "menucheck/host_check.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "menucheck/menu_fix.hpp"
#include "menucheck/report_text.hpp"
#include "platform/dos_numbers.hpp"
#include "shell/menu_location.hpp"
#include "text/dos_names.hpp"

namespace kvx {

namespace {

// One byte of a host name in the user's locale as UTF-8: single-byte
// character sets through iconv, anything else as U+FFFD.
std::string locale_byte(unsigned char c) {
    const char* codeset = nl_langinfo(CODESET);
    iconv_t cd = iconv_open("UTF-8", codeset);
    std::string out = "\xEF\xBF\xBD";
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    char in_byte = static_cast<char>(c);
    char converted[8];
    char* in = &in_byte;
    char* to = converted;
    size_t in_left = 1, out_left = sizeof converted;
    if (iconv(cd, &in, &in_left, &to, &out_left) != static_cast<size_t>(-1) && in_left == 0)
        out.assign(converted, static_cast<size_t>(to - converted));
    iconv_close(cd);
    return out;
}

// The file of dir that DOS opens for name (an 8.3 name): host names that
// are not 8.3 are invisible to DOS, and case does not count. Empty when
// there is none.
std::string find_in_dir(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return "";
    std::string found;
    while (dirent* e = readdir(d)) {
        ShortName dos;
        if (stored_dos_name(e->d_name, static_cast<unsigned>(strlen(e->d_name)), dos) &&
            strcasecmp(dos.text, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

uint16_t dos_code_of(int error) {
    return error == ENOENT    ? platform::dos_file_not_found
           : error == ENOTDIR ? platform::dos_path_not_found
                              : platform::dos_access_denied;
}

// What a menu at path is before anything opens it: a FIFO would block the
// open, and a device may act on it.
uint16_t kind_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return dos_code_of(errno);
    if (S_ISDIR(st.st_mode)) return menu_is_directory;
    if (!S_ISREG(st.st_mode)) return menu_is_device;
    return 0;
}

uint16_t read_whole(const std::string& path, std::vector<uint8_t>& data) {
    data.clear();
    if (uint16_t kind = kind_of(path)) return kind;
    // Non-blocking, and checked again once open, in case the name was
    // swapped for something else in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return dos_code_of(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? menu_is_directory : menu_is_device;
    }
    uint8_t block[65536];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            ::close(fd);
            return platform::dos_access_denied;
        }
        if (n == 0) break;
        data.insert(data.end(), block, block + n);
    }
    ::close(fd);
    return 0;
}

class LinuxHost : public CheckHost {
  public:
    LinuxHost(const HostCheckOptions& o, std::FILE* out) : options_(o), out_(out) {}

    uint16_t open_menu(const char* name, bool start, ByteSource& in, const char*& shown) override {
        if (start) {
            path_ = name;
        } else {
            const std::string found = find_in_dir(options_.menu_dir, name);
            if (found.empty()) return platform::dos_file_not_found;
            path_ = in_menu_dir(found);
        }
        std::vector<uint8_t>& data = start ? start_data_ : data_;
        const uint16_t code = read_whole(path_, data);
        if (code) return code;
        in = memory_source(data.data(), data.size());
        shown = path_.c_str();
        return 0;
    }

    uint16_t probe_menu(const char* name) override {
        const std::string found = find_in_dir(options_.menu_dir, name);
        if (found.empty()) return platform::dos_file_not_found;
        return kind_of(in_menu_dir(found));
    }

    // The start file as it was read for the check: the fix works on the
    // same bytes, read once.
    const std::vector<uint8_t>& start_data() const { return start_data_; }

    void report(const Finding& f) override {
        if (options_.json) {
            findings_.push_back(finding_json(f, locale_byte));
            return;
        }
        FindingText t;
        format_finding(f, t);
        std::fprintf(out_, "%s\n", to_utf8(t.c_str()).c_str());
    }

    void summary(const MenuSummary& s) override {
        if (options_.json) {
            menus_.push_back(summary_json(s, locale_byte));
            return;
        }
        FindingText t;
        format_summary(s, t);
        std::fprintf(out_, "%s\n", to_utf8(t.c_str()).c_str());
    }

    void print_json(int status) {
        std::fputs(report_json(findings_, menus_, status).c_str(), out_);
    }

  private:
    std::string in_menu_dir(const std::string& found) const {
        return options_.menu_dir.empty() ? found : options_.menu_dir + "/" + found;
    }

    const HostCheckOptions& options_;
    std::FILE* out_;
    std::string path_;
    std::vector<uint8_t> data_;
    std::vector<uint8_t> start_data_;
    std::vector<std::string> findings_;
    std::vector<std::string> menus_;
};

struct FdOutput : FixOutput {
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

const char* kind_name(mode_t mode) {
    return S_ISDIR(mode)    ? "a directory"
           : S_ISFIFO(mode) ? "a FIFO"
           : S_ISSOCK(mode) ? "a socket"
           : S_ISCHR(mode)  ? "a character device"
           : S_ISBLK(mode)  ? "a block device"
                            : "not a regular file";
}

// The file that a fix replaces, when it may be replaced: a symbolic link is
// followed, so that the file it names is replaced and the link stays; only
// a regular file with one name is replaced. real is where the new file
// goes; existing says whether one is there (st then describes it).
bool replaceable(const std::string& target, std::string& real, struct stat& st, bool& existing,
                 std::FILE* err) {
    existing = false;
    real = target;
    struct stat link;
    if (::lstat(target.c_str(), &link) != 0) {
        if (errno == ENOENT) return true;
        std::fprintf(err, "korvanix-check: cannot reach %s: %s\n", target.c_str(),
                     std::strerror(errno));
        return false;
    }
    if (S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(target.c_str(), nullptr);
        if (!resolved) {
            std::fprintf(err,
                         "korvanix-check: %s is a symbolic link to nothing that exists; it is "
                         "left as it is\n",
                         target.c_str());
            return false;
        }
        real = resolved;
        std::free(resolved);
    }
    if (::stat(real.c_str(), &st) != 0) {
        std::fprintf(err, "korvanix-check: cannot reach %s: %s\n", real.c_str(),
                     std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(err,
                     "korvanix-check: %s is %s, not a regular file; only a regular file is "
                     "replaced, and it is left untouched\n",
                     real.c_str(), kind_name(st.st_mode));
        return false;
    }
    if (st.st_nlink > 1) {
        std::fprintf(err,
                     "korvanix-check: %s has %lu hard links: a replaced file would leave the "
                     "other names with the old menu, so it is left as it was (write the fixed "
                     "copy elsewhere with --fix and copy it over)\n",
                     real.c_str(), static_cast<unsigned long>(st.st_nlink));
        return false;
    }
    existing = true;
    return true;
}

// The fixed copy goes to a new file beside the file it replaces, with that
// file's owner, group and mode, and takes its place only once complete: a
// failure leaves the old file as it was.
bool write_fixed(const std::vector<uint8_t>& data, const std::string& input,
                 const std::string& target, LinuxHost& host, CheckCounts& counts, std::FILE* err) {
    std::string real;
    struct stat st;
    bool existing = false;
    if (!replaceable(target, real, st, existing, err)) return false;
    mode_t mode = 0644;
    struct stat in_st;
    if (existing)
        mode = st.st_mode & 07777;
    else if (::stat(input.c_str(), &in_st) == 0)
        mode = in_st.st_mode & 07777;

    std::string dir = directory_of(real);
    std::string temp = (dir.empty() ? std::string(".") : dir) + "/.korvanix-check-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        std::fprintf(err, "korvanix-check: cannot create a file beside %s: %s\n", real.c_str(),
                     std::strerror(errno));
        return false;
    }
    FdOutput out(fd);
    ByteSource in = memory_source(data.data(), data.size());
    errno = 0;
    bool ok = fix_menu(in, out, host, input.c_str(), counts);
    int error = errno;
    // The owner first: changing it may clear the set-id bits of the mode.
    if (ok && existing && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(name.data(), real.c_str()) == 0) return true;
    if (ok) error = errno;
    std::fprintf(err, "korvanix-check: cannot write %s: %s; it is left as it was\n", real.c_str(),
                 std::strerror(error ? error : EIO));
    ::unlink(name.data());
    return false;
}

} // namespace

int run_host_check(const HostCheckOptions& options, std::FILE* out, std::FILE* err) {
    HostCheckOptions o = options;
    // A plain name given with --menu-dir is looked up there, regardless of
    // case, as the program looks it up in its menu directory; the findings
    // then name the file read.
    if (o.menu_dir_given && is_plain_menu_name(o.menu.c_str())) {
        const std::string found = find_in_dir(o.menu_dir, o.menu);
        MenuPath path;
        if (!menu_file_path(o.menu_dir.c_str(), found.empty() ? o.menu.c_str() : found.c_str(),
                            unsigned(found.empty() ? o.menu.size() : found.size()), '/', path)) {
            std::fprintf(err, "korvanix-check: %s/%s: path too long\n", o.menu_dir.c_str(),
                         o.menu.c_str());
            return 2;
        }
        o.menu = path.c_str();
    }
    if (!o.menu_dir_given) o.menu_dir = directory_of(o.menu);

    LinuxHost host(o, out);
    CheckCounts counts = check_menus(host, o.menu.c_str(), base_name(o.menu).c_str());
    bool fix_failed = false;
    if (!counts.start_unreadable && (o.in_place || !o.fix.empty()))
        fix_failed =
            !write_fixed(host.start_data(), o.menu, o.in_place ? o.menu : o.fix, host, counts, err);
    int status = check_status(counts, o.strict);
    if (fix_failed) status = 2;
    if (o.json) host.print_json(status);
    return status;
}

} // namespace kvx
