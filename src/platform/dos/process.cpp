// DOS process services through INT 21h: the PSP, memory blocks, and the
// program's end with the start-up screen put back.
#include "platform/process.hpp"

#include "int21.hpp"
#include "platform/files.hpp"
#include "platform/video.hpp"
#include "text/numbers.hpp"
#include "text/wrap.hpp"

// Set by the start-up code before program_main runs.
extern "C" uint8_t kvx_startup_video_mode;
extern "C" uint16_t kvx_startup_cursor_shape;

namespace platform {

using dos::ax_of;
using dos::int21;
using dos::near;
using dos::Regs;

namespace {

// INT 10h for the mode and cursor shape of the start-up screen. Some BIOSes
// lose BP in INT 10h, so it is kept on the stack.
// Returns AX; DX comes back in dx.
uint16_t int10(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t* dx = nullptr) {
    uint16_t d = 0;
    asm volatile("pushl %%ebp\n\t"
                 "int %[vector]\n\t"
                 "popl %%ebp"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(d)
                 : [vector] "i"(int_video)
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
    Regs r{ax_of(fn_write), standard_error, n, near(text), 0, 0};
    (void)int21(r); // the report is the last word: nowhere to say it failed
}

} // namespace

uint16_t psp_segment() {
    Regs r{ax_of(fn_psp_segment), 0, 0, 0, 0, 0};
    (void)int21(r); // cannot fail
    return r.bx;
}

uint16_t allocate_paragraphs(uint16_t paragraphs, uint16_t& seg) {
    Regs r{ax_of(fn_allocate), paragraphs, 0, 0, 0, 0};
    uint16_t err = int21(r);
    seg = err ? 0 : r.ax;
    return err;
}

uint16_t allocate_up_to(uint16_t paragraphs, uint16_t& seg, uint16_t& got) {
    Regs r{ax_of(fn_allocate), paragraphs, 0, 0, 0, 0};
    uint16_t err = int21(r);
    if (err == dos_out_of_memory && r.bx) { // refused: BX holds the largest free size
        r.ax = ax_of(fn_allocate);
        err = int21(r);
    }
    got = err ? 0 : r.bx;
    seg = err ? 0 : r.ax;
    return err;
}

uint16_t free_paragraphs(uint16_t seg) {
    // Segment 0 is no block of ours (a refused allocation leaves it);
    // given to DOS it would name the interrupt table as a block.
    if (seg == 0) return dos_invalid_block;
    bool failed;
    uint16_t ax = ax_of(fn_free);
    asm volatile("pushw %%es\n\t"
                 "movw %2, %%es\n\t"
                 "int %[vector]\n\t"
                 "popw %%es"
                 : "=@ccc"(failed), "+a"(ax)
                 : "r"(seg), [vector] "i"(int_dos)
                 : "memory", "cc");
    return failed ? ax : 0;
}

void end_program(EndKind kind, uint8_t errorlevel) {
    if (kind != EndKind::launch) {
        restore_startup_mode();
        int10(0x0100, 0, kvx_startup_cursor_shape);
    }
    Regs r{ax_of(fn_exit, errorlevel), 0, 0, 0, 0, 0};
    (void)int21(r); // does not return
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
    if (current_video_mode() == mode_text) int10(0x0920, 0x0007, 160);
    // The whole report, then written in lines DOS will not break mid-word.
    char report[480] = "Korvanix error ";
    uint16_t n = 15;
    char digits[5];
    for (const char* p = kvx::decimal_digits(number, digits + 5); p != digits + 5; ++p)
        report[n++] = *p;
    report[n++] = ':';
    report[n++] = ' ';
    for (const char* p = what; p && *p && n < sizeof report; ++p)
        report[n++] = *p;
    kvx::write_wrapped(report, n, [](const char* text, unsigned length) {
        write_stderr(text, static_cast<uint16_t>(length));
    });
    end_program(EndKind::error, number > highest_errorlevel ? highest_errorlevel : uint8_t(number));
}

} // namespace platform
