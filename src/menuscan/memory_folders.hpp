// A collection held in memory: folders and files by DOS path, and the
// output folder as a table of files. The tests build fixture trees with it,
// and the browser fills it from a folder the user drops.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "menuscan/folder_source.hpp"
#include "menuscan/scanner.hpp"

namespace kvx {

class MemoryFolders : public FolderSource {
  public:
    // Paths are DOS paths with their drive ("C:\GAMES\DOOM"); the folders
    // above a path are made as needed. Names are kept in upper case.
    void add_folder(const std::string& path);
    void add_file(const std::string& path, uint32_t size, const std::string& contents = "");
    // A folder whose listing fails with error (5: access denied).
    void deny(const std::string& path, uint16_t error = 5);
    // An entry DOS cannot see (a host name that is not 8.3): listed in its
    // place as skipped, named as given, and never as an entry.
    void leave_out(const std::string& path, const std::string& why);

    uint16_t list(const char* folder, FolderVisitor& visitor) override;
    uint16_t read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                       uint16_t& got) override;
    unsigned lists = 0; // calls of list, for the tests of the walk's cost

  private:
    struct Node {
        bool folder = true;
        uint32_t size = 0;
        std::string contents;
        uint16_t error = 0;
        std::string left_out;              // why, for an entry listed as skipped
        std::string shown;                 // its path as given, in its own case
        std::vector<std::string> children; // names, in the order added
    };
    Node& make(const std::string& path, bool folder);
    std::map<std::string, Node> nodes_;
};

// The output folder in memory. A store with room for a number of bytes
// fails the write that passes it, as a full disk does.
class MemoryStore : public MenuStore {
  public:
    std::map<std::string, std::string> files; // by upper-case name
    size_t room = static_cast<size_t>(-1);    // bytes the new files may take
    bool read_only = false;

    uint16_t open_existing(const char* name, ByteSource& in) override;
    void close_existing() override {}
    bool begin(const char* name) override;
    bool write(const uint8_t* data, unsigned n) override;
    bool end() override;
    bool commit() override;
    void discard() override { pending_.clear(); }
    bool scratch_begin() override;
    bool scratch_write(const uint8_t* data, unsigned n) override;
    bool scratch_rewind() override;
    unsigned scratch_read(uint8_t* data, unsigned n) override;
    void scratch_end() override { scratch_.clear(); }
    size_t scratch_bytes = 0; // the largest the scratch file grew, for the tests

  private:
    std::string scratch_;
    size_t scratch_at_ = 0;
    std::map<std::string, std::string> pending_;
    std::string current_;
    std::string reading_;
    size_t used_ = 0;
};

} // namespace kvx
