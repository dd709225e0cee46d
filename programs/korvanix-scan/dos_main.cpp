#include "dos_scan.hpp"

// Called by the start-up code of the .COM.
extern "C" void program_main() {
    kvxscan_main();
}
