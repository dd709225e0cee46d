// The output folder of korvanix-scan on Linux: each menu goes to a new
// file beside its place, and the set is renamed into place only once every
// file is complete, so a full disk or a read-only folder leaves the earlier
// menus as they were. A file is found regardless of case, as DOS finds it.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "menuscan/scanner.hpp"

namespace kvx {

class HostStore : public MenuStore {
  public:
    // dry_run: the menus go to out as text, and nothing is written.
    HostStore(std::string dir, bool dry_run, std::FILE* out)
        : dir_(std::move(dir)), dry_run_(dry_run), out_(out) {}
    ~HostStore() { discard(); }

    uint16_t open_existing(const char* name, ByteSource& in) override;
    void close_existing() override {}
    bool begin(const char* name) override;
    bool write(const uint8_t* data, unsigned n) override;
    bool end() override;
    bool commit() override;
    void discard() override;
    // The scratch is held in memory: Linux has it to spare.
    bool scratch_begin() override {
        scratch_.clear();
        return true;
    }
    bool scratch_write(const uint8_t* data, unsigned n) override {
        scratch_.insert(scratch_.end(), data, data + n);
        return true;
    }
    bool scratch_rewind() override {
        scratch_at_ = 0;
        return true;
    }
    unsigned scratch_read(uint8_t* data, unsigned n) override;
    void scratch_end() override { scratch_.clear(); }
    // What failed, for the message after a refused write.
    const std::string& failure() const { return failure_; }

  private:
    std::string place(const char* name) const;
    std::string dir_;
    bool dry_run_;
    std::FILE* out_;
    std::vector<uint8_t> reading_;
    std::vector<uint8_t> text_;
    int fd_ = -1;
    std::string temp_, final_;
    std::vector<std::pair<std::string, std::string>> done_; // temp, final
    std::string failure_;
    std::vector<uint8_t> scratch_;
    size_t scratch_at_ = 0;
};

} // namespace kvx
