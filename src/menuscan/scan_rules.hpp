// The rules that turn one folder into one menu item: which program starts
// it, what the item is called and what its command field says. Portable and
// heap-free; the fuzz target drives the name rules.
#pragma once
#include <stdint.h>

#include "shell/fixed_string.hpp"
#include "shell/program_state.hpp"

namespace kvx {

using ItemName = FixedString<name_width>;

enum class ProgramRole : uint8_t {
    none,   // not a program
    normal, // a candidate
    viewer, // a help or readme viewer: only when it is the folder's only program
    setup,  // an installer or a set-up program: only with --all
};

// What kind of program a file name is (.COM, .EXE, .BAT), and its role.
[[nodiscard]] ProgramRole program_role(const char* name);

// The programs of one folder as they are listed, and the choice among them.
class ProgramPick {
  public:
    // Enough for a program's folder; a folder of many tools is chosen from
    // the first ones listed.
    static constexpr unsigned capacity = 8;

    void clear() { count_ = 0, programs_ = 0; }
    void offer(const char* name, uint32_t size);
    // The program to start, or null when the folder gets no item. folder is
    // the folder's own name, diz the first bytes of its FILE_ID.DIZ.
    [[nodiscard]] const char* choose(const char* folder, const uint8_t* diz, unsigned diz_length,
                                     bool all) const;
    // True when another program of the folder has the same name before its
    // extension, so that the command must give the extension.
    [[nodiscard]] bool ambiguous(const char* chosen) const;
    unsigned programs() const { return programs_; }

  private:
    // Packed: KVXSCAN.COM keeps one list a level.
    struct __attribute__((packed)) Program {
        char name[13];
        ProgramRole role;
        uint8_t rank; // .EXE 0, .COM 1, .BAT 2
        uint32_t size;
    };
    bool better(const Program& a, const Program& b) const;
    Program list_[capacity];
    unsigned count_ = 0;
    unsigned programs_ = 0; // also those past the capacity
};

// The item name from the first line of a FILE_ID.DIZ: trimmed, control
// bytes dropped, UTF-8 letters as their code page 437 bytes, cut at 20
// characters at a word's end when that keeps most of the text. False when
// the line gives no name.
[[nodiscard]] bool name_from_diz(const uint8_t* diz, unsigned length, ItemName& name);

// A DOS folder name in title case: "SPACEQST" -> "Spaceqst", "MY_GAME" ->
// "My Game".
void name_from_folder(const char* folder, ItemName& name);

// Drive, CD to a path of at most 66 characters, CALL and an 8.3 name.
using CommandText = FixedString<96>;

// The command field that starts program in folder (a DOS path with its
// drive) from anywhere: "C:^CD \GAMES\DOOM^DOOM"; a batch file is called so
// that the restart line after it still runs. with_extension keeps ".EXE".
void item_command(const char* folder, const char* program, bool with_extension,
                  CommandText& command);

// The folder a command field changes to ("C:\GAMES\DOOM", upper case), as
// item_command writes it or as its author edited it: the drive word and the
// first CD among its commands. False when it names none.
[[nodiscard]] bool command_folder(const char* field, unsigned length, FixedString<80>& folder);

} // namespace kvx
