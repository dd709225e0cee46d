// CURSOR.COM: the text cursor's shape for tests/e2e/realpc.test.js.
// "CURSOR H" writes the shape to BEFORE.BIN and then hides the cursor, the
// way a launch leaves it; "CURSOR" alone writes it to AFTER.BIN. It ends
// the way a launch does, so the hidden cursor stays hidden.
#include <stdint.h>

#include "platform/dos_numbers.hpp"
#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/video.hpp"

extern "C" void program_main() {
    uint8_t tail[3] = {};
    platform::far_read(platform::psp_segment(), platform::psp_tail_length, tail,
                       3); // length, blank, letter
    const bool hide = tail[0] >= 2 && (tail[2] | 0x20) == 'h';

    uint16_t ax = 0x0300, bx = 0, shape = 0, dx = 0;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "+a"(ax), "+b"(bx), "=c"(shape), "+d"(dx)
                 :
                 : "esi", "edi", "memory", "cc");

    const char* name = hide ? "BEFORE.BIN" : "AFTER.BIN";
    platform::Handle handle = 0;
    uint16_t done = 0;
    uint16_t err = platform::create_file(name, handle);
    if (!err) err = platform::write_file(handle, &shape, 2, done);
    if (!err && done != 2) err = platform::dos_disk_full;
    if (err) platform::fatal(err, name);
    (void)platform::close_file(handle); // the harness reads the file: a loss shows there

    if (hide) platform::text_show_cursor(false);
    platform::end_program(platform::EndKind::launch, 0);
}
