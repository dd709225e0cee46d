// A DOS program may not reach the host's C library: its headers are not on
// the DOS include path.
#include <string.h>

extern "C" void program_main() {
    static char text[8];
    memset(text, 0, sizeof text);
}
