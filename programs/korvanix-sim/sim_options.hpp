// Command line of korvanix-sim, kept apart from the tool so that it can be
// tested and fuzzed without running anything.
#pragma once
#include <string>
#include <vector>

#include "simpc/sim.hpp"

struct SimOptions {
    sim::Config config;
    std::string screenshot; // "" = none
    bool help = false;
    bool version = false;
    bool check = false; // run the menu checker on the first menu before the run
};

// args are the words after the program name. Returns false with a one-line
// message in error for anything it cannot use.
[[nodiscard]] bool parse_sim_options(const std::vector<std::string>& args, SimOptions& out,
                                     std::string& error);

// The usage text printed for --help and after an error.
const char* sim_usage();
