// FAULTS.COM: a DOS fault injector for the end-to-end tests (faults.test.js).
// The first run stays resident (faults_hooks.S); each later run gives the
// resident copy its new rule, empties its log and ends.
//
//   FAULTS [/N:n] [/F:hh] [/FROM:hh] [/E:code|FULL|INT24] [/LOG:file] [/KEYS:script]
//          [/TYPE:text] [/EXIT]
//
// /N:n      the nth call (1 = the first) fails; /F:hh counts only calls of
//           function hh (hex AH), else every call but 4Ch counts
// /FROM:hh  calls are counted and logged from the first of function hh on
//           (30h: the start-up of the program, not its command interpreter)
// /E:code   it fails with that DOS error (5 when not given); FULL: a write
//           that writes nothing (a full disk); INT24: a critical error
//           through the program's INT 24h handler
// /LOG:file the calls and ends are written to file at each program end
// /KEYS:s   keys for the programs: E Enter, X Esc, S space, D down,
//           R right, I the letter i; W moves the clock on two minutes
// /TYPE:t   typed now for the command interpreter ('!' stands for Enter)
// /EXIT     EXIT is typed when a program ends with an error, leaving no keys
#include <stdint.h>

#include "platform/dos_numbers.hpp"
#include "platform/keyboard.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"

namespace {

// The layout of faults_config in faults_hooks.S.
struct FaultConfig {
    uint8_t function;
    uint8_t kind;
    uint16_t nth;
    uint16_t error;
    uint8_t stuff_exit;
    uint8_t from;
    char log[80];
    char keys[40];
};
static_assert(sizeof(FaultConfig) == 128, "the layout of faults_hooks.S");

enum : uint8_t { kind_error = 1, kind_short_write = 2, kind_critical = 3 };

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool starts_with(const char* word, const char* prefix) {
    for (; *prefix; ++word, ++prefix)
        if (upper(*word) != *prefix) return false;
    return true;
}

bool number(const char* s, unsigned base, uint16_t& out) {
    uint32_t value = 0;
    if (!*s) return false;
    for (; *s; ++s) {
        const char c = upper(*s);
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        value = value * base + digit;
        if (value > 0xFFFF) return false;
    }
    out = static_cast<uint16_t>(value);
    return true;
}

bool copy(char* out, unsigned size, const char* s, bool upper_case) {
    unsigned n = 0;
    for (; s[n]; ++n) {
        if (n + 1 >= size) return false;
        out[n] = upper_case ? upper(s[n]) : s[n];
    }
    out[n] = 0;
    return true;
}

[[noreturn]] void usage(const char* word) {
    platform::fatal(1, word);
}

} // namespace

extern "C" {
extern FaultConfig faults_config;
extern uint32_t faults_old21, faults_old16;
void faults_int21();
void faults_int16();
extern char __bss_end[];
}

extern "C" void program_main() {
    const uint16_t psp = platform::psp_segment();
    char tail[128] = {};
    const unsigned length = platform::peek(psp, platform::psp_tail_length);
    platform::far_read(psp, platform::psp_tail, tail,
                       static_cast<uint16_t>(length < 127 ? length : 127));

    FaultConfig config = {};
    config.function = 0xFF;
    config.kind = kind_error;
    config.error = platform::dos_access_denied;
    const char* type = nullptr;
    char* words[16];
    unsigned count = 0;
    for (unsigned i = 0; i < length && count < 16;) {
        while (i < length && (tail[i] == ' ' || tail[i] == '\r'))
            tail[i++] = 0;
        if (i >= length) break;
        words[count++] = tail + i;
        while (i < length && tail[i] != ' ' && tail[i] != '\r')
            ++i;
        if (i < length) tail[i++] = 0;
    }
    for (unsigned w = 0; w < count; ++w) {
        const char* word = words[w];
        uint16_t value = 0;
        if (starts_with(word, "/N:") && number(word + 3, 10, value))
            config.nth = value;
        else if (starts_with(word, "/FROM:") && number(word + 6, 16, value) && value < 256)
            config.from = static_cast<uint8_t>(value);
        else if (starts_with(word, "/F:") && number(word + 3, 16, value) && value < 256)
            config.function = static_cast<uint8_t>(value);
        else if (starts_with(word, "/E:FULL"))
            config.kind = kind_short_write;
        else if (starts_with(word, "/E:INT24"))
            config.kind = kind_critical;
        else if (starts_with(word, "/E:") && number(word + 3, 10, value))
            config.error = value;
        else if (starts_with(word, "/LOG:") && copy(config.log, sizeof config.log, word + 5, true))
            continue;
        else if (starts_with(word, "/KEYS:") &&
                 copy(config.keys, sizeof config.keys, word + 6, true))
            continue;
        else if (starts_with(word, "/TYPE:"))
            type = word + 6;
        else if (starts_with(word, "/EXIT"))
            config.stuff_exit = 1;
        else
            usage(word);
    }

    // Already resident: its answer names its segment.
    uint16_t ax = 0xFA57, resident = 0;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %%dx\n\t"
                 "popw %%es"
                 : "+a"(ax), "=d"(resident)
                 :
                 : "ebx", "ecx", "esi", "edi", "memory", "cc");
    const bool installed = ax == 0x57FA;
    const uint16_t own = installed ? resident : psp;
    platform::far_write(own, static_cast<uint16_t>(uintptr_t(&faults_config)), &config,
                        sizeof config);

    if (!installed) {
        // The vectors straight in the table, with interrupts off: the hooks
        // take over between two instructions.
        asm volatile("cli");
        faults_old21 = uint32_t(platform::peekw(0, 0x21 * 4)) |
                       uint32_t(platform::peekw(0, 0x21 * 4 + 2)) << 16;
        faults_old16 = uint32_t(platform::peekw(0, 0x16 * 4)) |
                       uint32_t(platform::peekw(0, 0x16 * 4 + 2)) << 16;
        const uint16_t off21 = static_cast<uint16_t>(uintptr_t(&faults_int21));
        const uint16_t off16 = static_cast<uint16_t>(uintptr_t(&faults_int16));
        platform::far_write(0, 0x21 * 4, &off21, 2);
        platform::far_write(0, 0x21 * 4 + 2, &psp, 2);
        platform::far_write(0, 0x16 * 4, &off16, 2);
        platform::far_write(0, 0x16 * 4 + 2, &psp, 2);
        asm volatile("sti");
    }
    if (type)
        for (; *type; ++type)
            (void)platform::key_stuff(*type == '!' ? '\r' : static_cast<uint8_t>(*type), 0);
    if (installed) platform::end_program(platform::EndKind::launch, 0);

    // Resident: the image and its data; the hooks run on their callers'
    // stacks.
    const uint16_t paragraphs = static_cast<uint16_t>((uintptr_t(__bss_end) + 15) / 16);
    asm volatile("int $0x21" : : "a"(0x3100), "d"(paragraphs) : "memory");
    __builtin_unreachable();
}
