// TICKS.COM: prints the BIOS tick count, so that a batch file can time the
// programs it runs between two calls.
#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "text/numbers.hpp"

extern "C" void program_main() {
    char text[12];
    char* end = text + sizeof text;
    *--end = '\n';
    *--end = '\r';
    const char* start = kvx::decimal_digits(platform::bios_ticks(), end);
    uint16_t done = 0;
    (void)platform::write_file(platform::standard_output, start,
                               static_cast<uint16_t>(text + sizeof text - start), done);
    platform::end_program(platform::EndKind::quit, 0);
}
