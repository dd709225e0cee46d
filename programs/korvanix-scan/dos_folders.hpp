// KVXSCAN.COM's folders and output on DOS: the collection listed with
// find-first/find-next (a transfer area per level, as the walk descends
// while a folder is being listed), and the menus written under temporary
// names that are renamed into place once all are complete.
#pragma once
#include "menuscan/scanner.hpp"
#include "shell/fixed_string.hpp"

namespace kvxscan {

class DosFolders : public kvx::FolderSource {
  public:
    uint16_t list(const char* folder, kvx::FolderVisitor& visitor) override;
    uint16_t read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                       uint16_t& got) override;

  private:
    int level_ = -1;
};

class DosStore : public kvx::MenuStore {
  public:
    // directory: where the menus go, "" for the current directory.
    void set_directory(const char* directory);
    bool dry_run = false;

    uint16_t open_existing(const char* name, kvx::ByteSource& in) override;
    void close_existing() override;
    bool begin(const char* name) override;
    bool write(const uint8_t* data, unsigned n) override;
    bool end() override;
    bool commit() override;
    void discard() override;
    bool scratch_begin() override;
    bool scratch_write(const uint8_t* data, unsigned n) override;
    bool scratch_rewind() override;
    unsigned scratch_read(uint8_t* data, unsigned n) override;
    void scratch_end() override;

  private:
    uint16_t scratch_ = 0;
    bool scratch_open_ = false;
    using Path = kvx::FixedString<100>;
    void path_of(const char* name, bool temporary, Path& out) const;
    kvx::FixedString<80> directory_;
    const char* names_[kvx::max_items + 1]; // the scanner's, kept until commit
    unsigned count_ = 0;
    uint16_t handle_ = 0;
    bool reading_ = false;
    bool writing_ = false;
};

} // namespace kvxscan
