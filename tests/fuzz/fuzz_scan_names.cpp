// libFuzzer target for the scanner's rules on what a folder holds: the
// name from a FILE_ID.DIZ, the name from a folder, the program chosen and
// the folder a command changes to. Never a crash; a name is 1 to 20
// characters the program draws as they are, and a one-item menu of it
// passes the checker in strict mode. The first byte splits the input
// into a folder name and the DIZ; the DIZ's words are offered as programs.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "chunked_source.hpp"
#include "menucheck/menu_check.hpp"
#include "menuscan/scan_menu.hpp"
#include "menuscan/scan_rules.hpp"

namespace {

struct Text : kvx::MenuOutput {
    uint8_t data[512];
    unsigned n = 0;
    bool write(const uint8_t* d, unsigned k) override {
        if (n + k > sizeof data) return false;
        memcpy(data + n, d, k);
        n += k;
        return true;
    }
};

struct Host : kvx::CheckHost {
    Text* menu;
    bool clean = true;
    uint16_t open_menu(const char*, bool start, kvx::ByteSource& in, const char*& shown) override {
        if (!start) return 2;
        in = kvx::memory_source(menu->data, menu->n);
        shown = "MENU.DAT";
        return 0;
    }
    // Only the start file exists here.
    uint16_t probe_menu(const char*) override { return platform::dos_file_not_found; }
    void report(const kvx::Finding& f) override {
        clean = clean && f.severity == kvx::Severity::note;
    }
};

void check_name(const kvx::ItemName& name) {
    check(name.len >= 1 && name.len <= kvx::name_width && !name.overflowed);
    check(name[0] != ' ' && name[name.len - 1] != ' ');
    for (unsigned i = 0; i < name.len; ++i)
        check(static_cast<uint8_t>(name[i]) >= 32 && name[i] != 127);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 4096) return 0;
    const unsigned split = 1 + (data[0] % 13 < size - 1 ? data[0] % 13 : unsigned(size - 1));
    char folder[14] = {};
    memcpy(folder, data + 1, split - 1 < 13 ? split - 1 : 13);
    const uint8_t* diz = data + split;
    const unsigned diz_length = static_cast<unsigned>(size - split);

    kvx::ItemName name;
    if (kvx::name_from_diz(diz, diz_length, name)) {
        check_name(name);
        kvx::ScanItem item;
        item.name = name;
        item.command.assign("C:^CD \\GAMES^GO");
        Text menu;
        check(kvx::write_menu(menu, "Games", &item, 1, nullptr));
        Host host;
        host.menu = &menu;
        const kvx::CheckCounts counts = kvx::check_menus(host, "MENU.DAT", "MENU.DAT");
        check(host.clean && counts.errors == 0 && counts.warnings == 0);
    }
    if (folder[0] && folder[0] != ' ') {
        kvx::name_from_folder(folder, name);
        check(name.len >= 1 && name.len <= kvx::name_width);
    }

    // The DIZ's words as the programs of a folder.
    kvx::ProgramPick pick;
    pick.clear();
    char word[13];
    unsigned n = 0;
    for (unsigned i = 0; i <= diz_length; ++i) {
        const char c = i < diz_length ? static_cast<char>(diz[i]) : ' ';
        if (c != ' ' && c != '\r' && c != '\n' && c != 0 && n < 12) {
            word[n++] = c;
            continue;
        }
        word[n] = 0;
        if (n) pick.offer(word, static_cast<uint32_t>(i * 977u));
        n = 0;
    }
    for (int all = 0; all < 2; ++all) {
        const char* chosen = pick.choose(folder, diz, diz_length, all != 0);
        check(!chosen || kvx::program_role(chosen) != kvx::ProgramRole::none);
        if (chosen) {
            kvx::CommandText command;
            kvx::item_command("C:\\GAMES", chosen, pick.ambiguous(chosen), command);
            kvx::FixedString<80> back;
            check(kvx::command_folder(command.data, command.len, back) && back.equals("C:\\GAMES"));
        }
    }
    kvx::FixedString<80> target;
    if (kvx::command_folder(reinterpret_cast<const char*>(diz), diz_length, target))
        check(target.len >= 3 && target[1] == ':' && target[2] == '\\');
    return 0;
}
