#include "menuscan/host_store.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "menucheck/report_text.hpp"
#include "platform/dos_numbers.hpp"

namespace kvx {

std::string HostStore::place(const char* name) const {
    const std::string dir = dir_.empty() ? "." : dir_;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcasecmp(e->d_name, name) == 0) {
                const std::string found = dir + "/" + e->d_name;
                closedir(d);
                return found;
            }
        }
        closedir(d);
    }
    return dir + "/" + name;
}

uint16_t HostStore::open_existing(const char* name, ByteSource& in) {
    reading_.clear();
    const int fd = ::open(place(name).c_str(), O_RDONLY);
    if (fd < 0)
        return errno == ENOENT    ? platform::dos_file_not_found
               : errno == ENOTDIR ? platform::dos_path_not_found
                                  : platform::dos_access_denied;
    uint8_t block[16384];
    ssize_t n;
    while ((n = ::read(fd, block, sizeof block)) > 0)
        reading_.insert(reading_.end(), block, block + n);
    ::close(fd);
    if (n < 0) return platform::dos_access_denied;
    in = memory_source(reading_.data(), reading_.size());
    return 0;
}

bool HostStore::begin(const char* name) {
    final_ = place(name);
    text_.clear();
    if (dry_run_) return true;
    std::string t = (dir_.empty() ? std::string(".") : dir_) + "/.korvanix-scan-XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    fd_ = mkstemp(buf.data());
    if (fd_ < 0) {
        failure_ = std::strerror(errno);
        return false;
    }
    temp_ = buf.data();
    done_.emplace_back(temp_, final_); // removed by discard if anything fails
    return true;
}

bool HostStore::write(const uint8_t* data, unsigned n) {
    if (dry_run_) {
        text_.insert(text_.end(), data, data + n);
        return true;
    }
    while (n > 0) {
        const ssize_t w = ::write(fd_, data, n);
        if (w <= 0) {
            failure_ = std::strerror(w < 0 ? errno : ENOSPC);
            return false;
        }
        data += w;
        n -= static_cast<unsigned>(w);
    }
    return true;
}

bool HostStore::end() {
    if (dry_run_) {
        // Line by line: the code page's glyphs for CR and LF are not line ends.
        std::string shown, line;
        for (uint8_t c : text_) {
            if (c == '\r') continue;
            if (c == '\n') {
                shown += to_utf8(line.c_str()) + "\n";
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        shown += to_utf8(line.c_str());
        std::fprintf(out_, "--- %s\n%s", final_.c_str(), shown.c_str());
        return true;
    }
    bool ok = ::fchmod(fd_, 0644) == 0 && ::fsync(fd_) == 0;
    if (!ok) failure_ = std::strerror(errno);
    if (::close(fd_) != 0 && ok) {
        failure_ = std::strerror(errno);
        ok = false;
    }
    fd_ = -1;
    return ok;
}

bool HostStore::commit() {
    for (size_t i = 0; i < done_.size(); ++i) {
        if (::rename(done_[i].first.c_str(), done_[i].second.c_str()) != 0) {
            failure_ = std::strerror(errno);
            // The ones not yet renamed are removed; those renamed stay, as
            // each is a whole menu.
            done_.erase(done_.begin(), done_.begin() + static_cast<long>(i));
            discard();
            return false;
        }
    }
    done_.clear();
    return true;
}

unsigned HostStore::scratch_read(uint8_t* data, unsigned n) {
    const size_t k = std::min<size_t>(n, scratch_.size() - scratch_at_);
    std::memcpy(data, scratch_.data() + scratch_at_, k);
    scratch_at_ += k;
    return static_cast<unsigned>(k);
}

void HostStore::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    for (const auto& d : done_)
        ::unlink(d.first.c_str());
    done_.clear();
}

} // namespace kvx
