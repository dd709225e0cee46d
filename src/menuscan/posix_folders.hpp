// Folders of the Linux host seen as DOS sees them through korvanix-sim's
// drive mapping: "C=/srv/dos" makes /srv/dos/games/Doom C:\GAMES\DOOM.
// Host names DOS cannot see (not 8.3) and links back to a folder above are
// left out and reported.
#pragma once
#include <sys/types.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "menuscan/folder_source.hpp"

namespace kvx {

class PosixFolders : public FolderSource {
  public:
    // Maps drive letter to a host folder; false when it is not a folder.
    bool map_drive(char letter, const std::string& host_dir);
    // The DOS path of a host path under a mapped drive ("C:\GAMES"), or a
    // message in error: outside every drive, not a folder, not 8.3.
    bool dos_path(const std::string& host_path, std::string& dos, std::string& error);

    uint16_t list(const char* folder, FolderVisitor& visitor) override;
    uint16_t read_head(const char* path, uint8_t* buffer, uint16_t capacity,
                       uint16_t& got) override;

  private:
    std::string host_of(const std::string& dos) const;
    std::map<char, std::string> drives_;                // letter -> real host path
    std::map<std::string, std::string> host_;           // DOS path -> host path
    std::map<std::string, std::pair<dev_t, ino_t>> id_; // DOS path -> folder identity
};

} // namespace kvx
