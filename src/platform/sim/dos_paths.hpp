// DOS path names on the simulated PC and where they live in the host's
// folders. Names follow what the DOS of DOSBox and DOSBox-X does (checked
// in both): letters in upper case, "/" read as "\", blanks dropped, empty
// components skipped, components cut to 8.3, "." and ".." resolved (".."
// at the root stays there); a forbidden character gives error 3, a second
// dot error 2 in the last component and 3 before it.
#pragma once
#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "machine.hpp"
#include "platform/dos_numbers.hpp"

namespace sim {

struct DosPath {
    char drive = 0;
    std::vector<std::string> parts; // from the root, upper case 8.3
    bool wildcard = false;          // "*" or "?" in the last part
    bool trailing_backslash = false;
    bool drive_only = false;    // nothing after "L:" (or nothing at all)
    std::string joined() const; // "WORK\\SUB", "" at the root
};

// The longest current directory DOS keeps: 63 characters after "C:\".
// DOSBox allows longer ones, but the current directory must fit the
// 64 bytes that INT 21h function 47h fills.
constexpr size_t max_directory_length = 63;
// DOSBox's limit for any path after "C:\".
constexpr size_t max_path_length = 79;

// 0 or a DOS error code.
[[nodiscard]] uint16_t parse_dos_path(const Machine& m, const char* path, DosPath& out);

// The 8.3 form of a host name in upper case, or "" when DOS could not
// name it (long names, blanks, several dots, forbidden characters).
std::string dos_name_of(const std::string& host_name);

// Host path of the first n parts of path when each of them is an existing
// directory; false otherwise.
[[nodiscard]] bool host_directory(const Machine& m, const DosPath& path, size_t n,
                                  std::string& host);

// The host entry in directory host_dir whose DOS name is name: an exact
// match first, else the first in byte order. false when there is none.
[[nodiscard]] bool host_entry(const std::string& host_dir, const std::string& name,
                              std::string& host_name, std::set<std::string>* unseen = nullptr);

// All entries of host_dir that DOS can name, sorted, as (DOS name, host name).
// The host paths of the others (dot files aside) are added to unseen.
std::vector<std::pair<std::string, std::string>>
host_listing(const std::string& host_dir, std::set<std::string>* unseen = nullptr);

bool is_host_directory(const std::string& host_path);

// FCB-style match of an 8.3 name against a pattern with "*" and "?".
bool dos_name_matches(const std::string& pattern, const std::string& name);

} // namespace sim
