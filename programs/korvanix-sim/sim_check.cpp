#include "sim_check.hpp"

#include <string>

#include "menucheck/host_check.hpp"
#include "shell/command_line.hpp"
#include "shell/menu_location.hpp"
#include "shell/program_state.hpp"

std::string first_menu_file(const sim::Config& config) {
    std::string tail = config.command_tail;
    tail.erase(0, tail.find_first_not_of(' '));
    // The program's own parser, on a state it leaves as a fresh start.
    kvx::g = kvx::ProgramState{};
    const bool usage = kvx::parse_command_line(tail.data(), unsigned(tail.size()));
    std::string menu = kvx::g.menu.c_str();
    kvx::g = kvx::ProgramState{};
    if (usage) return "";
    std::string menudir;
    for (const auto& [name, value] : config.env)
        if (name == "MenuDir") { // the first, as the program finds it
            menudir = value;
            break;
        }
    std::string own = config.program.substr(0, config.program.rfind('\\'));
    while (!own.empty() && own.back() == '\\')
        own.pop_back();
    kvx::MenuPath path;
    // Too long a path for the program too: the check then finds no file.
    (void)kvx::menu_file_path(kvx::menu_directory(menudir.c_str(), own.c_str()), menu.c_str(),
                              unsigned(menu.size()), '\\', path);
    return path.c_str();
}

int check_first_menu(const sim::Config& config, FILE* out) {
    const std::string dos = first_menu_file(config);
    if (dos.empty()) return 0;
    sim::reset(config);
    const std::string host = sim::host_path(dos);
    if (host.empty()) {
        fprintf(out, "korvanix-sim: --check: %s is not there for DOS (error 53 follows)\n",
                dos.c_str());
        return 2;
    }
    kvx::HostCheckOptions options;
    options.menu = host;
    return kvx::run_host_check(options, out, out);
}
