#include "dos_check.hpp"

// Called by the start-up code of the .COM.
extern "C" void program_main() {
    kvxcheck_main();
}
