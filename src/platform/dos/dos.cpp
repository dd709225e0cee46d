// DOS services through INT 21h. A set carry flag means failure, with the DOS
// error code in AX.
#include "platform/dos.hpp"

// Set by the start-up code before program_main runs.
extern "C" uint8_t kvx_startup_video_mode;
extern "C" uint16_t kvx_startup_cursor_shape;

namespace platform {

namespace {

// ds 0 stands for the program's own segment (DS:DX and DS:SI buffers).
struct Regs {
    uint16_t ax, bx, cx, dx, si, ds;
};

// Returns the error code (AX after a set carry), 0 on success.
__attribute__((noinline)) uint16_t int21(Regs& r) {
    bool failed;
    uint16_t ds = r.ds;
    asm volatile("pushw %%ds\n\t"
                 "testw %6, %6\n\t"
                 "jz 1f\n\t"
                 "movw %6, %%ds\n"
                 "1:\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 : "=@ccc"(failed), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si)
                 : "D"(ds)
                 : "memory");
    return failed ? r.ax : 0;
}

inline uint16_t near(const void* p) {
    return uint16_t(uintptr_t(p));
}

uint16_t path_call(uint16_t ax, const char* path) {
    Regs r{ax, 0, 0, near(path), 0, 0};
    return int21(r);
}

// INT 10h for the mode and cursor shape of the start-up screen. Some BIOSes
// lose BP in INT 10h, so it is kept on the stack.
// Returns AX; DX comes back in dx.
uint16_t int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t* dx = nullptr) {
    uint16_t d = 0;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(d)
                 :
                 : "esi", "edi", "memory", "cc");
    if (dx) *dx = d;
    return ax;
}

uint8_t current_video_mode() {
    return int10(0x0F00, 0, 0) & 0x7F;
}

void restore_startup_mode() {
    if (current_video_mode() != kvx_startup_video_mode) int10(kvx_startup_video_mode, 0, 0);
}

void write_stderr(const char* text, uint16_t n) {
    Regs r{0x4000, 2, n, near(text), 0, 0};
    int21(r);
}

} // namespace

uint16_t psp_segment() {
    Regs r{0x6200, 0, 0, 0, 0, 0};
    int21(r);
    return r.bx;
}

uint8_t current_drive() {
    Regs r{0x1900, 0, 0, 0, 0, 0};
    int21(r);
    return uint8_t(r.ax);
}

uint16_t get_current_dir(uint8_t drive, char* out) {
    Regs r{0x4700, 0, 0, drive, near(out), 0};
    uint16_t err = int21(r);
    if (err) out[0] = 0;
    return err;
}

uint16_t change_dir(const char* path) {
    return path_call(0x3B00, path);
}
uint16_t make_dir(const char* path) {
    return path_call(0x3900, path);
}

uint16_t find_first(const char* path, uint16_t attributes, uint8_t& found_attr) {
    // Our own transfer area: the default one at PSP:80h holds the command tail.
    static uint8_t dta[43];
    Regs set{0x1A00, 0, 0, near(dta), 0, 0};
    int21(set);
    Regs r{0x4E00, 0, attributes, near(path), 0, 0};
    uint16_t err = int21(r);
    found_attr = err ? 0 : dta[0x15];
    return err;
}

uint16_t create_file(const char* path, Handle& handle) {
    Regs r{0x3C00, 0, 0, near(path), 0, 0};
    uint16_t err = int21(r);
    handle = err ? 0xFFFF : r.ax;
    return err;
}

uint16_t open_file(const char* path, uint8_t mode, Handle& handle) {
    Regs r{uint16_t(0x3D00 | mode), 0, 0, near(path), 0, 0};
    uint16_t err = int21(r);
    handle = err ? 0xFFFF : r.ax;
    return err;
}

uint16_t read_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    Regs r{0x3F00, handle, n, off, 0, seg};
    uint16_t err = int21(r);
    done = err ? 0 : r.ax;
    return err;
}

uint16_t write_file_far(Handle handle, uint16_t seg, uint16_t off, uint16_t n, uint16_t& done) {
    // n == 0 sets the end of the file at the current position, as in DOS.
    Regs r{0x4000, handle, n, off, 0, seg};
    uint16_t err = int21(r);
    done = err ? 0 : r.ax;
    return err;
}

uint16_t read_file(Handle handle, void* buf, uint16_t n, uint16_t& done) {
    return read_file_far(handle, 0, near(buf), n, done);
}

uint16_t write_file(Handle handle, const void* buf, uint16_t n, uint16_t& done) {
    return write_file_far(handle, 0, near(buf), n, done);
}

uint16_t seek_file(Handle handle, uint32_t position) {
    Regs r{0x4200, handle, uint16_t(position >> 16), uint16_t(position), 0, 0};
    return int21(r);
}

uint16_t delete_file(const char* path) {
    return path_call(0x4100, path);
}

uint16_t close_file(Handle handle) {
    Regs r{0x3E00, handle, 0, 0, 0, 0};
    return int21(r);
}

uint16_t allocate_paragraphs(uint16_t paragraphs, uint16_t& seg) {
    Regs r{0x4800, paragraphs, 0, 0, 0, 0};
    uint16_t err = int21(r);
    seg = err ? 0 : r.ax;
    return err;
}

uint16_t allocate_up_to(uint16_t paragraphs, uint16_t& seg, uint16_t& got) {
    Regs r{0x4800, paragraphs, 0, 0, 0, 0};
    uint16_t err = int21(r);
    if (err == 8 && r.bx) { // refused: BX holds the largest free size
        r.ax = 0x4800;
        err = int21(r);
    }
    got = err ? 0 : r.bx;
    seg = err ? 0 : r.ax;
    return err;
}

uint16_t free_paragraphs(uint16_t seg) {
    bool failed;
    uint16_t ax = 0x4900;
    asm volatile("pushw %%es\n\t"
                 "movw %2, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "=@ccc"(failed), "+a"(ax)
                 : "r"(seg)
                 : "memory");
    return failed ? ax : 0;
}

void end_program(EndKind kind, uint8_t errorlevel) {
    if (kind != EndKind::launch) {
        restore_startup_mode();
        int10(0x0100, 0, kvx_startup_cursor_shape);
    }
    Regs r{uint16_t(0x4C00 | errorlevel), 0, 0, 0, 0, 0};
    int21(r);
    __builtin_unreachable();
}

void fatal(uint16_t number, const char* what) {
    restore_startup_mode();
    uint16_t cursor;
    int10(0x0300, 0, 0, &cursor);
    if (cursor & 0xFF) write_stderr("\r\n", 2); // start the report on a line of its own
    // DOS output keeps the colours of the cells it writes over; after the
    // black launch or quit screen those are black on black. Two rows of
    // grey on black from the cursor make the report readable.
    if (current_video_mode() == 3) int10(0x0920, 0x0007, 160);
    char line[24] = "Korvanix error ";
    uint16_t n = 15;
    char digits[5];
    uint16_t count = 0;
    uint16_t v = number;
    do {
        digits[count++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (count)
        line[n++] = digits[--count];
    line[n++] = ':';
    line[n++] = ' ';
    write_stderr(line, n);
    if (what) {
        uint16_t len = 0;
        while (what[len])
            ++len;
        write_stderr(what, len);
    }
    write_stderr("\r\n", 2);
    end_program(EndKind::error, number > 255 ? 255 : uint8_t(number));
}

} // namespace platform
