// Exercises the DOS backend in a real DOS: files, directories, far memory,
// keyboard, ticks, mouse, text output, and the VGA plane device in mode 12h.
// Writes one line per check to OK.TXT and stuffs "T.BAT" + CR, which runs
// the second stage (the ways the program ends) from the command interpreter.
//
// Words on the command line select a stage:
//   (none)   all checks, OK.TXT, stuff T.BAT
//   STATE f  video mode, cursor shape and whether the fatal report is on the
//            text screen, to file f
//   HIDE / SHOW / TEXT   hide or show the cursor, or set mode 3, and end
//            without restoring anything (the launch path)
//   QUIT     mode 12h, then end_program(quit, 7)
//   LAUNCH   mode 12h, then end_program(launch, 0)
//   FATAL    mode 12h, then fatal(300, "smoke test failure")
//   BLACK    mode 3 with ten rows black on black, then the same fatal
//   MOUSE    mode 12h, waits up to 20 s for a left press and writes where it
//            was to MOUSE.TXT
#include <stddef.h>
#include <stdint.h>

#include "platform/clock.hpp"
#include "platform/dos_numbers.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/memory.hpp"
#include "platform/mouse.hpp"
#include "platform/process.hpp"
#include "platform/vga.hpp"
#include "platform/video.hpp"

using namespace platform;

namespace {

// ---- report -------------------------------------------------------------

char report[6144];
uint16_t report_len;
uint16_t passed, failed;

void put(const char* s) {
    while (*s && report_len < sizeof report)
        report[report_len++] = *s++;
}

void put_num(uint32_t v) {
    char d[11];
    int n = 0;
    do {
        d[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n && report_len < sizeof report)
        report[report_len++] = d[--n];
}

void put_hex(uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        char c = "0123456789ABCDEF"[(v >> (4 * i)) & 15];
        if (report_len < sizeof report) report[report_len++] = c;
    }
}

bool check(bool ok, const char* name) {
    put(ok ? "PASS " : "FAIL ");
    put(name);
    put("\r\n");
    if (ok)
        ++passed;
    else
        ++failed;
    return ok;
}

// A failed check with the two values that differ.
bool check_eq(uint32_t got, uint32_t want, const char* name) {
    if (got == want) return check(true, name);
    put("FAIL ");
    put(name);
    put(" got ");
    put_hex(got, 8);
    put(" want ");
    put_hex(want, 8);
    put("\r\n");
    ++failed;
    return false;
}

void info(const char* name, uint32_t v) {
    put("INFO ");
    put(name);
    put(" ");
    put_num(v);
    put("\r\n");
}

bool same(const char* a, const char* b) {
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

bool same_bytes(const uint8_t* a, const uint8_t* b, uint16_t n) {
    for (uint16_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

uint16_t code_segment() {
    uint16_t cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

// ---- VGA register read-back ----------------------------------------------

uint8_t inb(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
    return v;
}

void outb(uint16_t port, uint8_t v) {
    asm volatile("outb %0, %w1" : : "a"(v), "Nd"(port));
}

uint8_t gc_read(uint8_t index) {
    outb(0x3CE, index);
    return inb(0x3CF);
}

uint8_t seq_read(uint8_t index) {
    outb(0x3C4, index);
    return inb(0x3C5);
}

// The state the BIOS write-string and the mouse driver expect.
bool registers_default() {
    return (gc_read(1) & 0x0F) == 0 && (gc_read(5) & 0x0B) == 0 && gc_read(8) == 0xFF &&
           (gc_read(4) & 3) == 0 && (seq_read(2) & 0x0F) == 0x0F && (gc_read(3) & 0x1F) == 0;
}

// ---- files and directories ----------------------------------------------

uint8_t buf[1024];
uint8_t buf2[1024];

void check_files() {
    for (uint16_t i = 0; i < 1000; ++i)
        buf[i] = uint8_t(i * 7 + 3);
    Handle h;
    uint16_t done = 0;
    check_eq(create_file("SMOKE.DAT", h), 0, "create_file");
    check_eq(write_file(h, buf, 1000, done), 0, "write_file");
    check_eq(done, 1000, "write_file count");
    check_eq(close_file(h), 0, "close_file");

    check_eq(open_file("SMOKE.DAT", open_read, h), 0, "open_file read");
    check_eq(read_file(h, buf2, 600, done), 0, "read_file");
    check_eq(done, 600, "read_file count");
    check(same_bytes(buf, buf2, 600), "read_file data");
    // Where only the count matters, the count is what is checked.
    (void)read_file(h, buf2, 600, done);
    check_eq(done, 400, "read_file short at the end");
    (void)read_file(h, buf2, 600, done);
    check_eq(done, 0, "read_file at the end");
    check_eq(seek_file(h, 500), 0, "seek_file");
    (void)read_file(h, buf2, 10, done);
    check(done == 10 && same_bytes(buf + 500, buf2, 10), "read after seek_file");
    check_eq(close_file(h), 0, "close_file after read");
    check_eq(close_file(h), dos_invalid_handle, "close_file of a closed handle: 6");

    // A write of nothing sets the end of the file at the position, as the
    // simulated DOS does too.
    check_eq(open_file("SMOKE.DAT", open_read_write, h), 0, "open_file read-write");
    (void)seek_file(h, 10);
    check_eq(write_file(h, buf, 0, done), 0, "write_file of 0 bytes");
    (void)close_file(h);
    (void)open_file("SMOKE.DAT", open_read, h);
    (void)read_file(h, buf2, 1024, done);
    (void)close_file(h); // the count below shows whether all of it worked
    check_eq(done, 10, "write_file of 0 bytes ends the file at the position");

    check_eq(open_file("NOSUCH.DAT", open_read, h), dos_file_not_found, "open_file missing: 2");
    check_eq(open_file("NODIR\\X.DAT", open_read, h), dos_path_not_found,
             "open_file missing path: 3");

    // The delete below shows whether the file came to be.
    (void)create_file("GONE.DAT", h);
    (void)write_file(h, buf, 100, done);
    (void)close_file(h);
    check_eq(delete_file("GONE.DAT"), 0, "delete_file");
    check_eq(open_file("GONE.DAT", open_read, h), dos_file_not_found,
             "open_file after delete_file: 2");
    check_eq(delete_file("GONE.DAT"), dos_file_not_found, "delete_file missing: 2");
}

void check_dirs() {
    uint16_t psp = psp_segment();
    uint8_t tail[8];
    far_read(psp, psp_tail_length, tail, 8);

    check(current_drive() == 2, "current_drive is C:");
    char start[current_dir_bytes], dir[current_dir_bytes];
    check_eq(get_current_dir(0, start), 0, "get_current_dir");
    check_eq(make_dir("SMOKEDIR"), 0, "make_dir");
    check_eq(make_dir("SMOKEDIR"), dos_access_denied, "make_dir existing: 5");
    uint8_t attr = 0;
    check_eq(find_first("SMOKEDIR", attr_directory, attr), 0, "find_first directory");
    check(attr & attr_directory, "find_first directory attribute");
    check_eq(find_first("SMOKE.DAT", attr_directory, attr), 0, "find_first file");
    check((attr & attr_directory) == 0, "find_first file attribute");
    uint16_t err = find_first("NOSUCH.XYZ", attr_directory, attr);
    check(err == dos_file_not_found || err == dos_no_more_files, "find_first missing: 2 or 18");
    uint8_t tail2[8];
    far_read(psp, psp_tail_length, tail2, 8);
    check(same_bytes(tail, tail2, 8), "find_first keeps the command tail");

    check_eq(change_dir("SMOKEDIR"), 0, "change_dir");
    (void)get_current_dir(0, dir); // the path is what is checked
    char want[80];
    int n = 0;
    for (const char* p = start; *p; ++p)
        want[n++] = *p;
    if (n) want[n++] = '\\';
    for (const char* p = "SMOKEDIR"; *p; ++p)
        want[n++] = *p;
    want[n] = 0;
    check(same(dir, want), "get_current_dir after change_dir");
    Handle h;
    check_eq(create_file("INNER.TXT", h), 0, "create_file in a subdirectory");
    (void)close_file(h);
    check_eq(change_dir(".."), 0, "change_dir ..");
    (void)get_current_dir(3, dir); // drive C: by number; the path is what is checked
    check(same(dir, start), "get_current_dir back at the start");
    check_eq(change_dir("NOSUCH"), dos_path_not_found, "change_dir missing: 3");
    check_eq(get_current_dir(27, dir), dos_invalid_drive, "get_current_dir bad drive: 15");
}

// ---- far memory ----------------------------------------------------------

// Set by a static constructor, which the start-up code runs after clearing
// .bss.
uint16_t constructed_psp = psp_segment();

uint16_t far_seg; // 4 planes' worth of far memory

void check_memory() {
    uint16_t psp = psp_segment();
    check_eq(psp, code_segment(), "psp_segment is the program segment");
    check_eq(constructed_psp, psp, "static constructors ran");
    check(peekw(psp, psp_environment) != 0, "environment segment in the PSP");
    check_eq(peekw(psp, 0), 0x20CD, "PSP starts with INT 20h");
    // DOS starts a .COM with SP = FFFEh; every frame keeps the alignment
    // the start-up code sets.
    uint32_t esp;
    asm volatile("movl %%esp, %0" : "=r"(esp));
    check_eq(esp & 3, 0, "the stack is 4-byte aligned");
    // The start-up code made critical errors fail the DOS call instead of
    // asking: INT 24h points into the program and answers Fail (3).
    check_eq(peekw(0, int_critical_error * 4 + 2), code_segment(),
             "INT 24h handler in the program");
    check_eq(peek(code_segment(), peekw(0, int_critical_error * 4)), 0xB0,
             "INT 24h handler sets AL");
    check_eq(peek(code_segment(), peekw(0, int_critical_error * 4) + 1), 3,
             "INT 24h handler answers Fail");
    check_eq(peekw(0, int_ctrl_c * 4 + 2), code_segment(), "INT 23h handler in the program");
    check_eq(peek(code_segment(), peekw(0, int_ctrl_c * 4)), 0xCF,
             "INT 23h handler returns at once");

    uint16_t seg = 0;
    check_eq(allocate_paragraphs(4 * 2400, seg), 0, "allocate_paragraphs 150 KiB");
    check(seg >= code_segment() + 0x1000, "allocated above the program");
    far_seg = seg;
    uint16_t none = 0;
    check_eq(allocate_paragraphs(0xFFFF, none), dos_out_of_memory,
             "allocate_paragraphs too much: 8");
    uint16_t rest = 0, got = 0;
    check_eq(allocate_up_to(0xFFFF, rest, got), 0, "allocate_up_to takes the largest block");
    check(got > 0x1000 && rest > seg, "allocate_up_to size and place");
    check_eq(free_paragraphs(rest), 0, "free_paragraphs");

    poke(seg, 0x1F, 0);
    poke(seg, 0x25, 0);
    far_fill(seg, 0x20, 0xC3, 5);
    check(peek(seg, 0x1F) != 0xC3 && peek(seg, 0x20) == 0xC3 && peek(seg, 0x24) == 0xC3 &&
              peek(seg, 0x25) != 0xC3,
          "far_fill");

    poke(seg, 5, 0xA5);
    poke(seg, 6, 0x5A);
    check_eq(peek(seg, 5), 0xA5, "poke/peek");
    check_eq(peekw(seg, 5), 0x5AA5, "peekw");
    check_eq(peek_linear(uint16_t(seg - 1), 16 + 6), 0x5A, "peek_linear");
    poke(uint16_t(seg + 0x1000), 0x0123, 0x77);
    check_eq(peek_linear(seg, 0x10123), 0x77, "peek_linear beyond 64 KiB");

    for (uint16_t i = 0; i < 1000; ++i)
        buf[i] = uint8_t(i ^ (i >> 3));
    far_write(seg, 0xFC00, buf, 1000); // odd lengths and offsets too
    far_write(seg, 0x101, buf, 999);
    for (uint16_t i = 0; i < 1024; ++i)
        buf2[i] = 0;
    far_read(seg, 0xFC00, buf2, 1000);
    bool ok = same_bytes(buf, buf2, 1000);
    far_read(seg, 0x101, buf2 + 1, 999);
    check(ok && same_bytes(buf, buf2 + 1, 999), "far_write/far_read");
    check_eq(peek(seg, 0x101 + 998), buf[998], "far_write last byte");
    check_eq(peek(seg, 0x101 + 999), 0, "far_write stops at n");

    // A plane-sized block through a file with DS switched.
    uint16_t seg2 = uint16_t(seg + 2400);
    for (uint16_t off = 0; off < plane_bytes; off += 1000)
        far_write(seg, off, buf, off + 1000 <= plane_bytes ? 1000 : plane_bytes - off);
    Handle h;
    uint16_t done = 0;
    (void)create_file("FAR.DAT", h); // the write and the read below show it
    check_eq(write_file_far(h, seg, 0, plane_bytes, done), 0, "write_file_far");
    check_eq(done, plane_bytes, "write_file_far count");
    (void)seek_file(h, 0);
    (void)close_file(h);
    (void)open_file("FAR.DAT", open_read, h);
    check_eq(read_file_far(h, seg2, 0, plane_bytes, done), 0, "read_file_far");
    check_eq(done, plane_bytes, "read_file_far count");
    (void)close_file(h);
    ok = true;
    for (uint16_t off = 0; off < plane_bytes && ok; off += 1000) {
        uint16_t n = off + 1000 <= plane_bytes ? 1000 : uint16_t(plane_bytes - off);
        far_read(seg2, off, buf2, n);
        ok = same_bytes(buf, buf2, n);
    }
    check(ok, "read_file_far data");
}

// ---- keyboard, ticks, mouse ---------------------------------------------

void check_input() {
    Key k;
    while (key_read(k)) {
    }
    check(!key_available(), "keyboard empty");
    check(key_stuff('x', 0x2D), "key_stuff");
    check(key_available(), "key_available after key_stuff");
    check(key_read(k) && k.ascii == 'x' && k.scan == 0x2D, "key_read gives the stuffed key");
    check(!key_read(k), "key_read without a key");
    uint16_t stored = 0;
    for (int i = 0; i < 16; ++i)
        stored += key_stuff(uint8_t('a' + i), 0);
    check_eq(stored, 15, "the keyboard ring holds 15");
    bool order = true;
    for (int i = 0; i < 15; ++i)
        order = order && key_read(k) && k.ascii == 'a' + i;
    check(order && !key_available(), "keys come back in order");
    // The enhanced read passes the E0h prefix of the cursor block through;
    // the old one turns it into 00h.
    bool enhanced = (peek(bda_segment, bda_kbd_type) & 0x10) != 0;
    info("enhanced keyboard", enhanced);
    (void)key_stuff(0xE0, 0x48); // the ring is empty: it takes the key
    check(key_read(k) && k.ascii == (enhanced ? 0xE0 : 0x00) && k.scan == 0x48,
          "key_read gives the raw pair of an E0h key");

    uint32_t t0 = bios_ticks(), t1 = t0;
    for (uint32_t i = 0; i < 50000000u && t1 == t0; ++i)
        t1 = bios_ticks();
    check(t1 == t0 + 1, "bios_ticks advances by one");
    check(t0 < 1573041u, "bios_ticks below a day");

    // No driver: a null INT 33h vector is not called.
    uint16_t vector[2] = {peekw(0, 0xCC), peekw(0, 0xCE)};
    for (uint16_t i = 0; i < 4; ++i)
        poke(0, uint16_t(0xCC + i), 0);
    uint16_t absent = mouse_reset();
    far_write(0, 0xCC, vector, 4);
    check_eq(absent, 0, "mouse_reset without a driver");
    uint16_t mouse = mouse_reset();
    info("mouse_reset", mouse);
    check_eq(mouse, mouse_present, "mouse_reset finds the driver");
    uint16_t buttons = 99;
    int16_t x = -1, y = -1;
    mouse_show();
    mouse_hide();
    mouse_status(buttons, x, y);
    check(buttons == 0 && x >= 0 && x < 640 && y >= 0 && y < 200, "mouse_status in text mode");
}

// ---- text output ---------------------------------------------------------

uint16_t cell(int row, int col) {
    return peekw(0xB800, uint16_t((row * 80 + col) * 2));
}
uint16_t cursor_pos() {
    return peekw(bda_segment, bda_cursor);
} // row << 8 | column

void check_text() {
    set_video_mode(mode_text);
    check_eq(peek(bda_segment, bda_video_mode), mode_text, "set_video_mode 3");
    text_set_color(14, 1);
    text_clear();
    bool all = true;
    for (int i = 0; i < 2000 && all; ++i)
        all = cell(i / 80, i % 80) == 0x1E20;
    check(all, "text_clear fills with the colours");
    check_eq(cursor_pos(), 0, "text_clear homes the cursor");
    text_locate(2, 5);
    text_write("Hello", 5);
    check(cell(1, 4) == 0x1E48 && cell(1, 8) == 0x1E6F, "text_write at the cursor in colour");
    check_eq(cursor_pos(), 0x0109, "text_write advances the cursor");
    text_set_color(7, 0);
    text_locate(3, 78);
    text_write("ABBBE", 5);
    check(cell(2, 77) == 0x0741 && cell(2, 78) == 0x0742 && cell(2, 79) == 0x0742 &&
              cell(3, 0) == 0x0742 && cell(3, 1) == 0x0745,
          "text_write wraps at column 80");
    check_eq(cursor_pos(), 0x0302, "cursor after the wrap");
    text_newline();
    check_eq(cursor_pos(), 0x0400, "text_newline");
    text_set_color(2, 4);
    text_locate(25, 79);
    text_write("XYZ", 3);
    check(cell(23, 78) == 0x4258 && cell(23, 79) == 0x4259, "text_write scrolls at row 25");
    check(cell(24, 0) == 0x425A && cell(24, 1) == 0x4220 && cell(0, 4) == 0x1E48,
          "the scrolled-in row has the current colours");
    check_eq(cursor_pos(), 0x1801, "cursor after the scroll");
    text_newline();
    check(cell(23, 0) == 0x425A && cursor_pos() == 0x1800, "text_newline scrolls on the last row");
    text_show_cursor(false);
    check(peek(bda_segment, bda_cursor_shape + 1) & 0x20, "text_show_cursor(false) hides it");
    text_show_cursor(true);
    check((peek(bda_segment, bda_cursor_shape + 1) & 0x20) == 0, "text_show_cursor(true) shows it");
}

// ---- VGA -----------------------------------------------------------------

constexpr int band = 24; // rows 0..23 are modelled
uint8_t model[band][640];

void model_rect(int x1, int y1, int x2, int y2, uint8_t c) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            model[y][x] = c;
}

// Compares the screen with the model; the row just below it and the last
// row must stay black. A mismatch is reported after the check's line.
void check_band(const char* name) {
    int bad_x = -1, bad_y = -1;
    for (int y = 0; y <= band + 1 && bad_y < 0; ++y)
        for (int x = 0; x < 640; ++x) {
            int row = y <= band ? y : 479;
            uint8_t want = row < band ? model[row][x] : 0;
            if (vga_read_pixel(x, row) != want) {
                bad_x = x;
                bad_y = row;
                break;
            }
        }
    if (!check(bad_y < 0, name)) {
        put("  first difference at ");
        put_num(uint32_t(bad_x));
        put(",");
        put_num(uint32_t(bad_y));
        put("\r\n");
    }
}

uint8_t plane_byte(int p, int y, int b) {
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = uint8_t(v << 1 | ((model[y][b * 8 + i] >> p) & 1));
    return v;
}

void raw_clear(uint8_t value) {
    asm volatile("pushw %%es\n\t"
                 "movw $0xA000, %%di\n\t"
                 "movw %%di, %%es\n\t"
                 "xorw %%di, %%di\n\t"
                 "movw $19200, %%cx\n\t"
                 "rep stosw\n\t"
                 "popw %%es"
                 :
                 : "a"(uint16_t(value * 0x0101))
                 : "ecx", "edi", "memory");
}

// Ticks for iterations of fn, and the iteration count a raw clear needs for
// at least `ticks` ticks.
template <class F> uint32_t time_ticks(uint16_t iterations, F fn) {
    uint32_t t = bios_ticks();
    while (bios_ticks() == t) {
    }
    t = bios_ticks();
    for (uint16_t i = 0; i < iterations; ++i)
        fn(i);
    return bios_ticks() - t;
}

// ---- VGA: the calls that work on many rows at once ----------------------

uint32_t lcg_state = 20261212;
uint32_t lcg(uint32_t below) {
    lcg_state = lcg_state * 1103515245u + 12345u;
    return (lcg_state >> 8) % below;
}

void model_pixel(int x, int y, uint8_t c) {
    vga_write_pixel(x, y, c);
    model[y][x] = c;
}

// vga_bounded_rows by its definition, on the model; the callers keep the
// rows it may look at inside the band.
int model_bounded_rows(int x1, int x2, int y, int dir, int max_rows, uint8_t a, uint8_t b) {
    int n = 0;
    for (; n < max_rows; ++n) {
        int row = y + n * dir;
        if (row < 0 || row >= band) break;
        const uint8_t* m = model[row];
        if (x1 > 0 && m[x1 - 1] != a && m[x1 - 1] != b) break;
        if (x2 < 639 && m[x2 + 1] != a && m[x2 + 1] != b) break;
        bool open = true;
        for (int x = x1; x <= x2 && open; ++x)
            open = m[x] != a && m[x] != b;
        if (!open) break;
    }
    return n;
}

void check_bounded_rows() {
    // Corridors between walls of the two stop colours: within one byte,
    // over a few bytes, over dwords with 0..3 bytes left, at the screen's
    // edges; some with a stop inside or an opening in a wall on one row.
    static const int16_t corridors[][2] = {
        {100, 100}, {97, 102}, {96, 103},  {104, 119}, {98, 140}, {98, 150}, {98, 165},
        {99, 172},  {0, 45},   {600, 639}, {0, 639},   {3, 636},  {8, 15},   {1, 7},
    };
    // Stop colours a, b and the colour between: one plane apart, two
    // colours the same, several planes apart.
    static const uint8_t colours[][3] = {{1, 0, 9}, {6, 6, 7}, {9, 0, 1}, {5, 13, 4}};
    int index = 0;
    for (const auto& c : colours) {
        bool same = true;
        for (const auto& k : corridors) {
            const int x1 = k[0], x2 = k[1];
            vga_fill_rect(0, 0, 639, band - 1, c[2]);
            model_rect(0, 0, 639, band - 1, c[2]);
            for (int y = 0; y < band; ++y) {
                if (x1 > 0) model_pixel(x1 - 1, y, (y & 1) ? c[0] : c[1]);
                if (x2 < 639) model_pixel(x2 + 1, y, (y & 2) ? c[0] : c[1]);
            }
            ++index;
            if (index % 3 != 0)
                model_pixel(x1 + int(lcg(uint32_t(x2 - x1 + 1))), 3 + index % 17, c[1]);
            if (index % 3 != 1) {
                int y = 2 + (index * 5) % 20;
                if ((index & 1) && x1 > 0) model_pixel(x1 - 1, y, c[2]);
                if (!(index & 1) && x2 < 639) model_pixel(x2 + 1, y, c[2]);
            }
            static const int8_t calls[][3] = {
                {0, 1, band}, {band - 1, -1, band + 9}, {5, 1, 7}, {20, -1, 4}, {11, 1, 1}};
            for (const auto& q : calls) {
                int got = vga_bounded_rows(x1, x2, q[0], q[1], q[2], c[0], c[1]);
                int want = model_bounded_rows(x1, x2, q[0], q[1], q[2], c[0], c[1]);
                if (got != want && same) {
                    same = false;
                    put("  corridor ");
                    put_num(uint32_t(x1));
                    put("..");
                    put_num(uint32_t(x2));
                    put(" from row ");
                    put_num(uint32_t(q[0]));
                    put(" got ");
                    put_num(uint32_t(got));
                    put(" want ");
                    put_num(uint32_t(want));
                    put("\r\n");
                }
            }
        }
        check(same, "vga_bounded_rows");
    }
    check(registers_default(), "registers after vga_bounded_rows");
}

// Lines in the band by the definition of vga_line_pixels: pixel i of a
// line steps k = (err + i * rise) / run along the minor axis.
void check_line_pixels() {
    vga_fill_rect(0, 0, 639, band - 1, 0);
    model_rect(0, 0, 639, band - 1, 0);
    for (int i = 0; i < 48; ++i) {
        const bool x_major = i & 1;
        const int sy = (i & 2) ? -1 : 1;
        const uint32_t run = 2 + lcg(3000), rise = lcg(run + 1), err = lcg(run);
        int count = 1 + int(lcg(x_major ? 640 : band));
        const int minor_room = x_major ? band - 1 : 639;
        while ((err + uint32_t(count - 1) * rise) / run > uint32_t(minor_room))
            count = (count + 1) / 2;
        const int last_k = int((err + uint32_t(count - 1) * rise) / run);
        const int along =
            x_major ? int(lcg(uint32_t(641 - count))) : int(lcg(uint32_t(band + 1 - count)));
        const int across = int(lcg(uint32_t(minor_room + 1 - last_k)));
        int x, y;
        if (x_major) {
            x = along;
            y = sy > 0 ? across : band - 1 - across;
        } else {
            x = across;
            y = sy > 0 ? along : band - 1 - along;
        }
        const uint8_t colour = uint8_t(1 + i % 15);
        vga_line_pixels(x, y, count, sy, x_major, err, rise, run, colour);
        for (int j = 0; j < count; ++j) {
            int k = int((err + uint32_t(j) * rise) / run);
            if (x_major)
                model[y + sy * k][x + j] = colour;
            else
                model[y + sy * j][x + k] = colour;
        }
    }
    check_band("vga_line_pixels");
    check(registers_default(), "registers after vga_line_pixels");
}

// Rectangles of plane bytes out to far memory, and back elsewhere with
// the edge masks.
void check_rect_copies() {
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < 640; ++x)
            model_pixel(x, y, uint8_t(lcg(16)));
    constexpr int rows = 20, n = 13, from_row = 1, from_byte = 5;
    uint8_t saved[4][rows][n];
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < rows; ++r)
            for (int b = 0; b < n; ++b)
                saved[p][r][b] = plane_byte(p, from_row + r, from_byte + b);
    for (int p = 0; p < 4; ++p)
        vga_rect_to_far(p, from_row * 80 + from_byte, n, rows, far_seg, uint16_t(p * rows * n));
    bool same = true;
    for (int p = 0; p < 4; ++p)
        for (int r = 0; r < rows; ++r)
            for (int b = 0; b < n; ++b)
                same = same && peek(far_seg, uint16_t((p * rows + r) * n + b)) == saved[p][r][b];
    check(same, "vga_rect_to_far gives the rows' plane bytes");
    check(registers_default(), "registers after vga_rect_to_far");

    // Back at rows 2.., bytes 50.. with masks; then 5 rows of their first
    // byte only (the masks ANDed), and 4 rows of 2 whole bytes.
    struct Put {
        int16_t row, byte, n, rows;
        uint8_t first, last;
    };
    static const Put puts[] = {
        {2, 50, n, rows, 0x1F, 0xF8}, {3, 70, 1, 5, 0x3C, 0xF0}, {10, 75, 2, 4, 0xFF, 0xFF}};
    for (const Put& q : puts) {
        for (int p = 0; p < 4; ++p) {
            vga_far_to_rect(p, far_seg, uint16_t(p * rows * n), uint16_t(q.row * 80 + q.byte),
                            uint16_t(q.n), uint16_t(q.rows), q.first, q.last);
            for (int r = 0; r < q.rows; ++r)
                for (int b = 0; b < q.n; ++b) {
                    uint8_t mask = 0xFF;
                    if (b == 0) mask &= q.first;
                    if (b == q.n - 1) mask &= q.last;
                    // Stored packed with q.n bytes a row.
                    uint8_t v = peek(far_seg, uint16_t(p * rows * n + r * q.n + b));
                    for (int i = 0; i < 8; ++i) {
                        if (!(mask & (0x80 >> i))) continue;
                        uint8_t& m = model[q.row + r][(q.byte + b) * 8 + i];
                        m = uint8_t((m & ~(1 << p)) | (((v >> (7 - i)) & 1) << p));
                    }
                }
        }
    }
    check_band("vga_far_to_rect with edge masks");
    check(registers_default(), "registers after vga_far_to_rect");
}

void check_vga_batches() {
    check_bounded_rows();
    check_line_pixels();
    check_rect_copies();
}

void check_vga() {
    set_video_mode(mode_graphics);
    check_eq(peek(bda_segment, bda_video_mode), mode_graphics, "set_video_mode 12h");
    check(registers_default(), "registers after the mode set");

    uint8_t pal[17], saved[17], black[17] = {};
    get_palette_registers(saved);
    static const uint8_t standard[17] = {0,    1,    2,    3,    4,    5,    0x14, 7, 0x38,
                                         0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0};
    check(same_bytes(saved, standard, 17), "get_palette_registers after the mode set");
    set_palette_registers(black);
    get_palette_registers(pal);
    check(same_bytes(pal, black, 17), "set_palette_registers black");
    set_palette_registers(saved);
    get_palette_registers(pal);
    check(same_bytes(pal, saved, 17), "set_palette_registers restore");

    uint16_t fseg = 0, foff = 0;
    get_font_address(fseg, foff);
    info("font segment", fseg);
    info("font offset", foff);
    bool block = true, empty = true;
    for (int r = 0; r < 16; ++r) {
        block = block && peek_linear(fseg, foff + 16u * 219 + r) == 0xFF;
        empty = empty && peek_linear(fseg, foff + r) == 0;
    }
    check(fseg >= 0xA000 && block && empty, "get_font_address: glyphs 0 and 219");
    check(peek_linear(fseg, foff + 16u * 'A' + 5) != 0, "get_font_address: glyph A");

    // Fills against a model of the top band.
    vga_fill_rect(0, 0, 639, 479, 0);
    model_rect(0, 0, 639, band - 1, 0);
    check_band("vga_fill_rect clears the screen");
    struct Span {
        int16_t x1, x2, y;
        uint8_t c;
    };
    static const Span spans[] = {
        {3, 5, 0, 9},     {8, 15, 0, 10},   {6, 9, 1, 11},    {5, 634, 2, 12}, {0, 639, 3, 13},
        {7, 7, 4, 14},    {639, 639, 4, 3}, {0, 0, 4, 15},    {16, 31, 5, 1},  {1, 638, 6, 15},
        {100, 107, 6, 0}, {9, 14, 7, 5},    {632, 639, 7, 6}, {0, 7, 7, 7},
    };
    for (const Span& s : spans) {
        vga_fill_span(s.x1, s.x2, s.y, s.c);
        model_rect(s.x1, s.y, s.x2, s.y, s.c);
    }
    check_band("vga_fill_span edges and middles");
    check(registers_default(), "registers after vga_fill_span");
    vga_fill_rect(3, 8, 636, 11, 4);
    model_rect(3, 8, 636, 11, 4);
    vga_fill_rect(0, 12, 639, 14, 9);
    model_rect(0, 12, 639, 14, 9);
    vga_fill_rect(17, 13, 17, 20, 12);
    model_rect(17, 13, 17, 20, 12);
    vga_fill_rect(8, 15, 15, 17, 2);
    model_rect(8, 15, 15, 17, 2);
    vga_fill_rect(21, 16, 26, 18, 8);
    model_rect(21, 16, 26, 18, 8);
    check_band("vga_fill_rect partial, whole-row and one-byte rectangles");
    for (int i = 0; i < 40; ++i) {
        int x = (i * 97 + 13) % 640, y = 19 + i % 5;
        vga_write_pixel(x, y, uint8_t(i % 16));
        model[y][x] = uint8_t(i % 16);
    }
    check_band("vga_write_pixel");
    check(registers_default(), "registers after vga_write_pixel");

    // Colour-compare reads against the model.
    bool match = true;
    uint8_t bits[80];
    // Colours one plane apart are compared in one read: {1, 0}, {9, 1}, {6, 2}.
    static const uint8_t pairs[][2] = {{0, 0}, {4, 9}, {15, 15}, {12, 2},
                                       {3, 6}, {1, 0}, {9, 1},   {6, 2}};
    for (const auto& pr : pairs)
        for (int y = 0; y < band; ++y) {
            int b0 = y % 3, b1 = 79 - y % 4;
            vga_match_bits(y, b0, b1, pr[0], pr[1], bits);
            for (int b = b0; b <= b1; ++b) {
                uint8_t want = 0;
                for (int i = 0; i < 8; ++i) {
                    uint8_t c = model[y][b * 8 + i];
                    want = uint8_t(want << 1 | (c == pr[0] || c == pr[1]));
                }
                match = match && bits[b - b0] == want;
            }
        }
    check(match, "vga_match_bits");
    check(registers_default(), "registers after vga_match_bits");

    // Whole planes out to far memory and back.
    for (int p = 0; p < 4; ++p)
        vga_plane_to_far(p, 0, uint16_t(far_seg + p * 2400), 0, plane_bytes);
    bool planes = true;
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < band; ++y)
            for (int b = 0; b < 80; ++b)
                planes = planes && peek(uint16_t(far_seg + p * 2400), uint16_t(y * 80 + b)) ==
                                       plane_byte(p, y, b);
    check(planes, "vga_plane_to_far gives the plane bytes");
    check(registers_default(), "registers after vga_plane_to_far");
    vga_fill_rect(0, 0, 639, 479, 0);
    for (int p = 0; p < 4; ++p)
        vga_far_to_plane(p, uint16_t(far_seg + p * 2400), 0, 0, plane_bytes, 0xFF, 0xFF);
    check_band("vga_far_to_plane puts the planes back");
    check(registers_default(), "registers after vga_far_to_plane");

    // Masked edges: only the bits in the masks change.
    for (uint16_t i = 0; i < 8; ++i)
        poke(far_seg, i, 0xFF);
    vga_far_to_plane(1, far_seg, 0, 20 * 80 + 10, 5, 0x0F, 0xF0);
    vga_far_to_plane(3, far_seg, 0, 21 * 80 + 40, 1, 0x3C, 0xF0);
    vga_far_to_plane(0, far_seg, 0, 22 * 80 + 60, 2, 0x01, 0x80);
    for (int x = 84; x <= 115; ++x)
        model[20][x] |= 2;
    model[21][322] |= 8;
    model[21][323] |= 8;
    model[22][487] |= 1;
    model[22][488] |= 1;
    check_band("vga_far_to_plane masked edges");
    for (uint16_t i = 0; i < 4; ++i)
        poke(far_seg, i, 0);
    vga_far_to_plane(2, far_seg, 0, 5 * 80 + 2, 4, 0xF0, 0x0F); // clears bits under the masks
    for (int x = 20; x <= 51; ++x)
        model[5][x] &= uint8_t(~4);
    check_band("vga_far_to_plane clears masked bits");
    check_vga_batches();

    // The write-string service with the exclusive-or form, as the item text
    // uses it: a block string in the background colour, then the text.
    static const char blocks[2] = {char(219), char(219)};
    bios_write_string(1, 10, 1, blocks, 2);
    bios_write_string(1, 10, uint8_t(0x80 | (1 ^ 14)), "Ag", 2);
    bool glyphs = true;
    for (int r = 0; r < 16; ++r)
        for (int i = 0; i < 2; ++i) {
            uint8_t row = peek_linear(fseg, foff + 16u * uint8_t("Ag"[i]) + r);
            for (int k = 0; k < 8; ++k) {
                uint8_t want = (row & (0x80 >> k)) ? 14 : 1;
                glyphs = glyphs && vga_read_pixel(80 + 8 * i + k, 16 + r) == want;
            }
        }
    check(glyphs, "bios_write_string with the exclusive-or attribute");
    check(registers_default(), "registers after bios_write_string");

    // The same cells drawn straight into display memory, and glyphs at a
    // pixel off the byte grid over a filled band: the font's pixels, and
    // the adapter left as the BIOS expects it, Color Don't Care too.
    auto glyphs_at = [&](int x0, int y0, uint8_t fc, uint8_t bc) {
        bool same = true;
        for (int r = 0; r < 16; ++r)
            for (int i = 0; i < 2; ++i) {
                uint8_t row = peek_linear(fseg, foff + 16u * uint8_t("Ag"[i]) + r);
                for (int k = 0; k < 8; ++k)
                    same = same && vga_read_pixel(x0 + 8 * i + k, y0 + r) ==
                                       ((row & (0x80 >> k)) ? fc : bc);
            }
        return same;
    };
    auto adapter_as_bios_left_it = [&] {
        return registers_default() && (gc_read(7) & 0x0F) == 0x0F;
    };
    write_cells(2, 10, 14, 1, "Ag", 2);
    check(glyphs_at(80, 32, 14, 1), "write_cells");
    check(adapter_as_bios_left_it(), "registers after write_cells");
    static uint32_t glyph_offsets[256];
    for (uint16_t c = 0; c < 256; ++c)
        glyph_offsets[c] = foff + 16u * c;
    vga_fill_rect(80, 48, 100, 63, 5);
    vga_glyph_rows(83, 48, 0, 15, "Ag", 2, fseg, glyph_offsets, 11);
    check(glyphs_at(83, 48, 11, 5), "vga_glyph_rows");
    check(adapter_as_bios_left_it(), "registers after vga_glyph_rows");
    uint32_t changes = 0;
    bool last = vga_in_retrace();
    for (uint32_t i = 0; i < 200000u && changes < 4; ++i) {
        bool now = vga_in_retrace();
        changes += now != last;
        last = now;
    }
    check(changes >= 4, "vga_in_retrace toggles");

    // Speed against a raw rep stosw over the same bytes.
    uint16_t n = 0;
    uint32_t t = bios_ticks();
    while (bios_ticks() == t) {
    }
    t = bios_ticks();
    while (bios_ticks() - t < 18) {
        raw_clear(0);
        ++n;
    }
    uint32_t raw = time_ticks(n, [](uint16_t i) { raw_clear(uint8_t(i)); });
    uint32_t clear =
        time_ticks(n, [](uint16_t i) { vga_fill_rect(0, 0, 639, 479, uint8_t(i & 15)); });
    uint32_t inset =
        time_ticks(n, [](uint16_t i) { vga_fill_rect(3, 0, 636, 479, uint8_t(i & 15)); });
    info("speed iterations", n);
    info("speed raw ticks", raw);
    info("speed clear ticks", clear);
    info("speed inset rect ticks", inset);
    check(clear * 2 <= raw * 3 + 2, "full-screen fill within 1.5x of rep stosw");
    check(inset * 2 <= raw * 3 + 2, "unaligned rectangle within 1.5x of rep stosw");
    check(registers_default(), "registers after the speed runs");
}

void save_report(const char* name) {
    Handle h;
    uint16_t done;
    if (create_file(name, h) == 0) {
        // The harness reads the report: a short one fails the run there.
        (void)write_file(h, report, report_len, done);
        (void)close_file(h);
    }
}

void write_report() {
    put("passed ");
    put_num(passed);
    put(" failed ");
    put_num(failed);
    put("\r\n");
    save_report("OK.TXT");
}

// ---- second-stage words --------------------------------------------------

// Where the text stands on the text screen: " report yes" when a person can
// read it, " report hidden" when its cells are in their own background
// colour, " report no" when it is not there.
const char* report_on_screen(const char* text) {
    for (int row = 0; row < 25; ++row) {
        int i = 0;
        bool visible = true;
        while (text[i] && text[i] == char(peek(0xB800, uint16_t((row * 80 + i) * 2)))) {
            uint8_t attr = peek(0xB800, uint16_t((row * 80 + i) * 2 + 1));
            if ((attr & 0x0F) == ((attr >> 4) & 0x07)) visible = false;
            ++i;
        }
        if (!text[i]) return visible ? " report yes\r\n" : " report hidden\r\n";
    }
    return " report no\r\n";
}

// To a file: DOSBox-X (js-dos 8.4.2) sometimes crashes when a program writes
// to a redirected standard output.
void state(const char* file) {
    put("mode ");
    put_hex(peek(bda_segment, bda_video_mode), 2);
    put(" cursor ");
    put_hex(peekw(bda_segment, bda_cursor_shape), 4);
    put(report_on_screen("Korvanix error 300: smoke test failure"));
    save_report(file);
}

void mouse_stage() {
    set_video_mode(mode_graphics);
    uint16_t reset = mouse_reset();
    mouse_show();
    uint16_t buttons = 0;
    int16_t x = 0, y = 0;
    uint32_t start = bios_ticks();
    while (bios_ticks() - start < 364) {
        mouse_status(buttons, x, y);
        if (buttons & 1) break;
    }
    mouse_hide();
    put("reset ");
    put_hex(reset, 4);
    put(" buttons ");
    put_num(buttons);
    put(" x ");
    put_num(uint16_t(x));
    put(" y ");
    put_num(uint16_t(y));
    put("\r\n");
    save_report("MOUSE.TXT");
}

} // namespace

extern "C" void program_main() {
    uint16_t psp = psp_segment();
    char words[2][16];
    uint8_t len = peek(psp, psp_tail_length);
    uint8_t i = 0;
    for (auto& w : words) {
        uint8_t n = 0;
        while (i < len && peek(psp, uint16_t(psp_tail + i)) == ' ')
            ++i;
        while (i < len && n < 15 && peek(psp, uint16_t(psp_tail + i)) > ' ')
            w[n++] = char(peek(psp, uint16_t(psp_tail + i++)));
        w[n] = 0;
    }
    const char* word = words[0];

    if (same(word, "STATE")) {
        state(words[1]);
        end_program(EndKind::launch, 0);
    }
    if (same(word, "HIDE") || same(word, "SHOW")) {
        text_show_cursor(word[0] == 'S');
        end_program(EndKind::launch, 0);
    }
    if (same(word, "TEXT")) {
        set_video_mode(mode_text);
        end_program(EndKind::launch, 0);
    }
    if (same(word, "BLACK")) { // the black screen a launch or a quit leaves
        set_video_mode(mode_text);
        text_set_color(0, 0);
        for (int i = 0; i < 800; ++i)
            text_write("\xdb", 1);
        text_newline();
        text_locate(1, 1);
        fatal(300, "smoke test failure");
    }
    if (same(word, "QUIT") || same(word, "LAUNCH") || same(word, "FATAL")) {
        set_video_mode(mode_graphics);
        vga_fill_rect(0, 0, 639, 479, 1);
        if (word[0] == 'F') fatal(300, "smoke test failure");
        end_program(word[0] == 'Q' ? EndKind::quit : EndKind::launch, word[0] == 'Q' ? 7 : 0);
    }

    if (same(word, "MOUSE")) {
        mouse_stage();
        end_program(EndKind::quit, 0);
    }

    check_files();
    check_dirs();
    check_memory();
    check_input();
    check_text();
    check_vga();
    write_report();
    static const char next[] = "T.BAT\r";
    for (const char* p = next; *p; ++p)
        (void)key_stuff(uint8_t(*p), 0); // a lost key shows as T.BAT not running
    end_program(EndKind::quit, failed ? 1 : 0);
}
