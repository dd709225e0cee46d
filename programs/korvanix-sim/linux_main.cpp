// korvanix-sim: runs the menu program on the simulated PC over host folders
// and reports how the run ended.
#include <stdio.h>

#include <exception>

#include "shell/main_flow.hpp"
#include "sim_check.hpp"
#include "sim_options.hpp"
#include "simpc/sim.hpp"

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    if (!parse_sim_options(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        fprintf(stderr, "korvanix-sim: %s\n%s", error.c_str(), sim_usage());
        return 2;
    }
    if (options.version) {
        puts("korvanix-sim " KVX_VERSION);
        return 0;
    }
    if (options.help) {
        fputs(sim_usage(), stdout);
        return 0;
    }
    int status = 0;
    try {
        // Findings go to standard error: standard output is the run's report.
        if (options.check && check_first_menu(options.config, stderr) != 0) status = 1;
        sim::reset(options.config);
        sim::Result result = sim::run([] { kvx::korvanix_main(); });
        fputs(sim::describe(result).c_str(), stdout);
        fflush(stdout);
        // A menu file the author cannot see from DOS explains an error 53.
        for (const sim::Result::Unseen& u : result.unseen_files)
            fprintf(stderr,
                    "korvanix-sim: warning: %s: not an 8.3 name, so DOS cannot see it in %s\n",
                    u.host_path.c_str(), u.dos_folder.c_str());
        if (!options.screenshot.empty()) sim::write_png(options.screenshot);
    } catch (const std::exception& e) {
        fprintf(stderr, "korvanix-sim: %s\n", e.what());
        return 2;
    }
    return status;
}
