#include "menucheck/host_check.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "menucheck/menu_fix.hpp"
#include "menucheck/report_text.hpp"
#include "platform/dos_numbers.hpp"
#include "shell/menu_location.hpp"

namespace kvx {

namespace {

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
    if (fd < 0)
        return errno == ENOENT    ? platform::dos_file_not_found
               : errno == ENOTDIR ? platform::dos_path_not_found
                                  : platform::dos_access_denied;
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
            path_ = options_.menu_dir.empty() ? found : options_.menu_dir + "/" + found;
        }
        const uint16_t code = read_whole(path_, data_);
        if (code) return code;
        in = memory_source(data_.data(), data_.size());
        shown = path_.c_str();
        return 0;
    }

    void report(const Finding& f) override {
        if (options_.json) {
            findings_.push_back(finding_json(f));
            return;
        }
        FindingText t;
        format_finding(f, t);
        std::fprintf(out_, "%s\n", to_utf8(t.c_str()).c_str());
    }

    void summary(const MenuSummary& s) override {
        if (options_.json) {
            menus_.push_back(summary_json(s));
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
    const HostCheckOptions& options_;
    std::FILE* out_;
    std::string path_;
    std::vector<uint8_t> data_;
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

// The fixed copy goes to a new file beside target, which replaces target
// only once it is complete: a failure leaves target as it was.
bool write_fixed(const std::string& input, const std::string& target, LinuxHost& host,
                 CheckCounts& counts, std::FILE* err) {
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
    ByteSource in = memory_source(data.data(), data.size());
    bool ok = fix_menu(in, out, host, input.c_str(), counts);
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
        fix_failed = !write_fixed(o.menu, o.in_place ? o.menu : o.fix, host, counts, err);
    int status = check_status(counts, o.strict);
    if (fix_failed) status = 2;
    if (o.json) host.print_json(status);
    return status;
}

} // namespace kvx
