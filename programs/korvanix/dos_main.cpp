#include "shell/main_flow.hpp"

// Called by the start-up code of the .COM.
extern "C" void program_main() {
    kvx::korvanix_main();
}
