// Support for the scanner's tests: a scan of a tree in memory, its menus
// checked by the checker in strict mode and read back by the program's
// reader on the simulated PC.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menu_sim_support.hpp"
#include "menucheck/menu_check.hpp"
#include "menufile/menu_file.hpp"
#include "menuscan/memory_folders.hpp"
#include "menuscan/scanner.hpp"

namespace scantest {

struct Scan {
    kvx::ScanResult result;
    std::vector<std::string> findings; // "FILE: severity: text"
    std::vector<std::string> menus;    // "FILE: N programs, M links"
    bool found(const std::string& part) const {
        for (const std::string& f : findings)
            if (f.find(part) != std::string::npos) return true;
        return false;
    }
};

struct Recorder : kvx::ScanReport {
    Scan* scan;
    void finding(const kvx::Finding& f) override {
        kvx::FindingText t;
        kvx::format_finding(f, t);
        scan->findings.push_back(t.c_str());
    }
    void menu(const char* file, unsigned programs, unsigned links) override {
        scan->menus.push_back(std::string(file) + ": " + std::to_string(programs) + " programs, " +
                              std::to_string(links) + " links");
    }
};

inline Scan scan(kvx::MemoryFolders& tree, kvx::MemoryStore& store,
                 std::vector<const char*> folders = {"C:\\GAMES"},
                 kvx::ScanOptions options = kvx::ScanOptions()) {
    Scan s;
    Recorder r;
    r.scan = &s;
    options.folders = folders.data();
    options.folder_count = static_cast<unsigned>(folders.size());
    s.result = kvx::scan_collection(tree, store, r, options);
    return s;
}

// The checker over the store's files, from first; its findings, empty when
// the whole set passes strict mode.
inline std::vector<std::string> strict_findings(const kvx::MemoryStore& store,
                                                const std::string& first = "MENU.DAT") {
    struct Host : kvx::CheckHost {
        const kvx::MemoryStore* store;
        std::vector<std::string> findings;
        std::string data, shown;
        std::map<std::string, std::string>::const_iterator find(const char* name) const {
            std::string upper = name;
            for (char& c : upper)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            return store->files.find(upper);
        }
        uint16_t probe_menu(const char* name) override {
            return find(name) == store->files.end() ? platform::dos_file_not_found : 0;
        }
        uint16_t open_menu(const char* name, bool, kvx::ByteSource& in, const char*& s) override {
            auto found = find(name);
            if (found == store->files.end()) return platform::dos_file_not_found;
            const std::string upper = found->first;
            data = found->second;
            shown = upper;
            s = shown.c_str();
            in = kvx::memory_source(reinterpret_cast<const uint8_t*>(data.data()), data.size());
            return 0;
        }
        void report(const kvx::Finding& f) override {
            kvx::FindingText t;
            kvx::format_finding(f, t);
            findings.push_back(t.c_str());
        }
    } host;
    host.store = &store;
    const kvx::CheckCounts counts = kvx::check_menus(host, first.c_str(), first.c_str());
    if (counts.menus == 0) host.findings.push_back("no menu checked");
    return host.findings;
}

using Items = std::vector<std::pair<std::string, std::string>>; // name, command

struct Menu {
    std::string title;
    Items items;
};

// Each file of the store as the program reads it from drive C: of the
// simulated PC; the blank the reader appends to a command is taken off.
inline Menu read_back(const kvx::MemoryStore& store, const std::string& file) {
    menutest::Drive drive;
    for (const auto& f : store.files)
        drive.write(f.first, f.second);
    kvx::g = kvx::ProgramState{};
    sim::reset(drive.config());
    uint16_t paragraphs = 0;
    EXPECT_EQ(
        platform::allocate_up_to(kvx::command_pool_size / 16, kvx::g.command_segment, paragraphs),
        0);
    kvx::g.command_pool_bytes = static_cast<uint16_t>(paragraphs * 16);
    kvx::g.menudirectory.assign("C:");
    kvx::g.menu.assign(file.c_str());
    const sim::Result r = sim::run([] { kvx::getmenus(); });
    EXPECT_EQ(r.end, sim::Result::quit) << file << ": " << r.error_message;
    Menu m;
    m.title = kvx::g.title.c_str();
    for (int k = 1; k <= kvx::g.totalgames; ++k) {
        const int column = (k - 1) % 3 + 1, row = (k - 1) / 3 + 1;
        std::string command = menutest::command_at(column, row);
        if (!command.empty() && command.back() == ' ') command.pop_back();
        m.items.emplace_back(kvx::g.menuname[column][row].c_str(), command);
    }
    kvx::g.command_pool_bytes = 0;
    return m;
}

} // namespace scantest
