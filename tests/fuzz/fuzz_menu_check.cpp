// libFuzzer target for the menu checker. It must never crash or hang, and
// it must say that the program stops (error 62 or 7) exactly when the
// program's reader, run on its own, stops on the same bytes. The first
// byte picks the block size the checker's reads arrive in.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "chunked_source.hpp"
#include "menucheck/menu_check.hpp"
#include "menucheck/menu_fix.hpp"
#include "menufile/menu_file.hpp"
#include "menufile/menu_parser.hpp"
#include "shell/errors.hpp"

namespace {

struct MemoryHost : kvx::CheckHost {
    Chunks chunks{};
    int stop_reports = 0;
    uint16_t summary_stop = 0xFFFF;
    bool opened = false;

    uint16_t open_menu(const char*, bool start, kvx::ByteSource& in, const char*& shown) override {
        if (!start) return 2; // switch targets do not exist here
        chunks.done = 0;
        in = kvx::ByteSource();
        in.refill = refill_chunk;
        in.context = &chunks;
        shown = "MENU.DAT";
        opened = true;
        return 0;
    }
    // Only the start file exists here.
    uint16_t probe_menu(const char*) override { return platform::dos_file_not_found; }
    // Findings may quote the file, so only the end of the text counts.
    static bool ends_with(const char* text, const char* tail) {
        const size_t n = strlen(text), m = strlen(tail);
        return n >= m && strcmp(text + n - m, tail) == 0;
    }
    void report(const kvx::Finding& f) override {
        check(f.text != nullptr && f.file != nullptr);
        if (f.severity == kvx::Severity::error &&
            (ends_with(f.text, "the program stops with error 62") ||
             ends_with(f.text, "the program stops with error 7")))
            ++stop_reports;
    }
    void summary(const kvx::MenuSummary& s) override {
        if (strcmp(s.file, "MENU.DAT") == 0) summary_stop = s.stop_error;
    }
};

struct Discard : kvx::FixOutput {
    bool write(const uint8_t*, unsigned) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* menu = data + 1;
    const size_t n = size - 1;

    // One pool for the whole run, as large as the program's: the reader
    // and the checker below both read into it.
    static const bool pooled = (kvx::allocate_command_pool(), true);
    (void)pooled;
    kvx::ByteSource plain = kvx::memory_source(menu, n);
    const uint16_t reader_error = kvx::parse_menu(plain);

    MemoryHost host;
    host.chunks = Chunks{menu, n, 0, data[0] == 0 ? n + 1 : data[0]};
    kvx::CheckCounts counts = kvx::check_menus(host, "MENU.DAT", "MENU.DAT");
    check(host.opened && !counts.start_unreadable);
    check(host.summary_stop == reader_error);
    check(host.stop_reports == (reader_error ? 1 : 0));
    check(kvx::check_status(counts, false) == (counts.errors ? 1 : 0));

    Discard out;
    kvx::ByteSource again = kvx::memory_source(menu, n);
    check(kvx::fix_menu(again, out, host, "MENU.DAT", counts));
    return 0;
}
