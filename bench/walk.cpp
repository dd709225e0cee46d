// WALK.COM FOLDER: the bare walk the scanner is held against: every folder
// down to three levels below FOLDER listed with find-first/find-next, as
// KVXSCAN.COM lists them with its default depth, and nothing else done.
#include "platform/dos/int21.hpp"
#include "platform/files.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"

namespace {

using platform::dos::ax_of;
using platform::dos::int21;
using platform::dos::near;
using platform::dos::Regs;

constexpr unsigned depth = 3, dta_attribute = 0x15, dta_name = 0x1E;
uint8_t dtas[depth + 1][43];
char path[160];

void set_dta(uint8_t* dta) {
    Regs r{ax_of(platform::fn_set_dta), 0, 0, near(dta), 0, 0};
    (void)int21(r);
}

// path holds the folder, n its length.
void walk(unsigned n, unsigned level) {
    uint8_t* dta = dtas[level];
    const char pattern[] = "\\*.*";
    for (unsigned i = 0; i < sizeof pattern; ++i)
        path[n + i] = pattern[i];
    set_dta(dta);
    Regs r{ax_of(platform::fn_find_first), 0, platform::attr_directory, near(path), 0, 0};
    for (uint16_t code = int21(r); !code;) {
        const char* name = reinterpret_cast<const char*>(dta + dta_name);
        if (name[0] != '.' && (dta[dta_attribute] & platform::attr_directory) && level < depth) {
            unsigned m = n;
            path[m++] = '\\';
            for (unsigned i = 0; name[i] && m < sizeof path - 16; ++i)
                path[m++] = name[i];
            walk(m, level + 1);
            set_dta(dta);
        }
        Regs next{ax_of(platform::fn_find_next), 0, 0, 0, 0, 0};
        code = int21(next);
    }
}

} // namespace

extern "C" void program_main() {
    const uint16_t psp = platform::psp_segment();
    const unsigned length = platform::peek(psp, platform::psp_tail_length);
    unsigned n = 0;
    for (unsigned i = 0; i < length && n < 64; ++i) {
        const char c =
            static_cast<char>(platform::peek(psp, static_cast<uint16_t>(platform::psp_tail + i)));
        if (c == '\r') break;
        if (c != ' ') path[n++] = c;
    }
    if (n == 0) platform::end_program(platform::EndKind::usage, 2);
    walk(n, 0);
    platform::end_program(platform::EndKind::quit, 0);
}
