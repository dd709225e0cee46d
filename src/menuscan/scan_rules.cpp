#include "menuscan/scan_rules.hpp"

#include "launch/launch.hpp"
#include "text/cp437.hpp"
#include "text/letters.hpp"

namespace kvx {

namespace {

const char* extension_of(const char* name) {
    const char* dot = nullptr;
    for (const char* p = name; *p; ++p)
        if (*p == '.') dot = p;
    return dot;
}

unsigned base_length(const char* name) {
    unsigned n = 0, dot = 0;
    for (; name[n]; ++n)
        if (name[n] == '.') dot = n + 1;
    return dot ? dot - 1 : n;
}

bool same_ignoring_case(const char* a, unsigned n, const char* b, unsigned m) {
    if (n != m) return false;
    for (unsigned i = 0; i < n; ++i)
        if (a[i] != b[i] && ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

bool starts_with(const char* base, unsigned n, const char* prefix) {
    unsigned i = 0;
    for (; prefix[i]; ++i)
        if (i >= n || ascii_upper(base[i]) != prefix[i]) return false;
    return true;
}

bool any_prefix(const char* base, unsigned n, const char* const* list) {
    for (; *list; ++list)
        if (starts_with(base, n, *list)) return true;
    return false;
}

bool any_exact(const char* base, unsigned n, const char* const* list) {
    for (; *list; ++list) {
        unsigned m = 0;
        while ((*list)[m])
            ++m;
        if (same_ignoring_case(base, n, *list, m)) return true;
    }
    return false;
}

// .EXE first, as the largest .EXE is usually the program itself.
int kind_rank(const char* name) {
    const char* e = extension_of(name);
    if (!e) return 3;
    // The three letters after the dot as one number, to compare at once.
    uint32_t key = 0;
    for (unsigned i = 1; i < 4 && e[i]; ++i)
        key |= uint32_t(uint8_t(ascii_upper(e[i]))) << (8 * i);
    constexpr auto of = [](const char* x) {
        return uint32_t(uint8_t(x[0])) << 8 | uint32_t(uint8_t(x[1])) << 16 |
               uint32_t(uint8_t(x[2])) << 24;
    };
    return key == of("EXE") ? 0 : key == of("COM") ? 1 : key == of("BAT") ? 2 : 3;
}

// The order in which DOS tries a name typed without its extension.
int dos_precedence(int rank) {
    return rank == 1 ? 0 : rank == 0 ? 1 : rank;
}

int compare_names(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (*a == *b) { // names are mostly in upper case already
            if (!*a) return 0;
            continue;
        }
        const char x = ascii_upper(*a), y = ascii_upper(*b);
        if (x != y || !x) return static_cast<unsigned char>(x) - static_cast<unsigned char>(y);
    }
}

bool is_word_byte(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '!' || c == '$' || c == '~';
}

// Program named as a word of the text: "DOOM" or "DOOM.EXE", any case.
bool named_in(const char* program, const uint8_t* text, unsigned length) {
    const unsigned base = base_length(program);
    unsigned full = 0;
    while (program[full])
        ++full;
    for (unsigned i = 0; i < length;) {
        if (!is_word_byte(text[i])) {
            ++i;
            continue;
        }
        unsigned j = i;
        while (j < length && is_word_byte(text[j]))
            ++j;
        unsigned n = j - i;
        while (n > 0 && text[i + n - 1] == '.') // a sentence's full stop
            --n;
        const char* word = reinterpret_cast<const char*>(text + i);
        if (same_ignoring_case(word, n, program, base) ||
            same_ignoring_case(word, n, program, full))
            return true;
        i = j;
    }
    return false;
}

} // namespace

// The names the rules skip, as the start of a name or the whole name
// before its extension.
constexpr const char* setup_prefixes[] = {"INSTAL", "SETUP",    "UNINST",   "CONFIG", "SETSOUND",
                                          "SETSND", "SNDSETUP", "SOUNDSET", nullptr};
constexpr const char* viewer_prefixes[] = {"README", "HELP", nullptr};
constexpr const char* viewers[] = {"READ", "READ_ME", "MANUAL", "VIEWER",
                                   "DOCS", "INFO",    "ORDER",  nullptr};

// The first letters of all of them, one bit a letter: most program names
// start with none, and need no comparing at all.
constexpr uint32_t first_letters(const char* const* list, uint32_t mask = 0) {
    return *list ? first_letters(list + 1, mask | 1u << ((*list)[0] - 'A')) : mask;
}
constexpr uint32_t listed_first_letters =
    first_letters(setup_prefixes) | first_letters(viewer_prefixes) | first_letters(viewers);

// The role of a program, whose kind is known.
static ProgramRole listed_role(const char* name) {
    const char first = ascii_upper(name[0]);
    if (first < 'A' || first > 'Z' || !(listed_first_letters >> (first - 'A') & 1))
        return ProgramRole::normal;
    const unsigned n = base_length(name);
    if (any_prefix(name, n, setup_prefixes)) return ProgramRole::setup;
    if (any_prefix(name, n, viewer_prefixes) || any_exact(name, n, viewers))
        return ProgramRole::viewer;
    return ProgramRole::normal;
}

ProgramRole program_role(const char* name) {
    return kind_rank(name) == 3 ? ProgramRole::none : listed_role(name);
}

void ProgramPick::offer(const char* name, uint32_t size) {
    const int rank = kind_rank(name);
    if (rank == 3) return;
    const ProgramRole role = listed_role(name);
    ++programs_;
    // Past the capacity a folder is a heap of tools, not one program:
    // the first ones listed are enough to choose from.
    if (count_ == capacity) return;
    Program& p = list_[count_++];
    unsigned i = 0;
    for (; name[i] && i < sizeof p.name - 1; ++i)
        p.name[i] = ascii_upper(name[i]);
    p.name[i] = 0;
    p.size = size;
    p.role = role;
    p.rank = static_cast<uint8_t>(rank);
}

bool ProgramPick::better(const Program& a, const Program& b) const {
    const int ka = a.rank, kb = b.rank;
    if (ka != kb) return ka < kb;
    if (a.size != b.size) return a.size > b.size;
    return compare_names(a.name, b.name) < 0;
}

const char* ProgramPick::choose(const char* folder, const uint8_t* diz, unsigned diz_length,
                                bool all) const {
    unsigned folder_length = 0;
    while (folder[folder_length])
        ++folder_length;
    const Program* named = nullptr;  // named like its folder
    const Program* in_diz = nullptr; // named in FILE_ID.DIZ
    const Program* best = nullptr;   // the largest .EXE, ...
    const Program* fallback = nullptr;
    for (unsigned i = 0; i < count_; ++i) {
        const Program& p = list_[i];
        if (!fallback || better(p, *fallback)) fallback = &p;
        if (p.role != ProgramRole::normal) continue;
        if (same_ignoring_case(p.name, base_length(p.name), folder, folder_length) &&
            (!named || dos_precedence(p.rank) < dos_precedence(named->rank)))
            named = &p;
        if (diz_length && named_in(p.name, diz, diz_length) && (!in_diz || better(p, *in_diz)))
            in_diz = &p;
        if (!best || better(p, *best)) best = &p;
    }
    if (named) return named->name;
    if (in_diz) return in_diz->name;
    if (best) return best->name;
    if (programs_ == 1 && count_ == 1 && list_[0].role == ProgramRole::viewer) return list_[0].name;
    if (all && fallback) return fallback->name;
    return nullptr;
}

bool ProgramPick::ambiguous(const char* chosen) const {
    if (count_ == capacity) return true;
    const unsigned n = base_length(chosen);
    for (unsigned i = 0; i < count_; ++i)
        if (compare_names(list_[i].name, chosen) != 0 &&
            same_ignoring_case(list_[i].name, base_length(list_[i].name), chosen, n))
            return true;
    return false;
}

bool name_from_diz(const uint8_t* diz, unsigned length, ItemName& name) {
    // The line as the program will draw it, blanks collapsed; one more
    // than a name holds, so that a cut can see whether a word goes on.
    char line[name_width + 2]; // the loop stops one past a name
    unsigned len = 0;
    bool blank = true; // no blank at the start
    for (unsigned i = 0; i < length && len <= name_width; ++i) {
        uint8_t c = diz[i];
        if (c == '\r' || c == '\n' || c == 26) break;
        if (c >= 0xC2) {
            uint32_t code = 0;
            const unsigned n = utf8_sequence(diz + i, length - i, code);
            if (n) {
                const int b = cp437_from_unicode(code);
                c = b >= 0 ? static_cast<uint8_t>(b) : '?';
                i += n - 1;
            }
        }
        if (c == '\t' || c == 0xFF) c = ' ';
        if (c < 32 || c == 127) continue;
        if (c == ' ') {
            if (blank) continue;
            blank = true;
        } else {
            blank = false;
        }
        line[len++] = static_cast<char>(c);
    }
    while (len && line[len - 1] == ' ')
        --len;
    unsigned cut = len;
    if (len > name_width) {
        cut = name_width;
        if (line[name_width] != ' ') {
            // Back to the end of the last whole word, unless that loses
            // more than a third of the cell.
            unsigned b = name_width;
            while (b > 0 && line[b] != ' ')
                --b;
            if (b >= name_width * 2 / 3) cut = b;
        }
        // A cut line does not end in a dangling separator.
        while (cut > 0 && (line[cut - 1] == ' ' || line[cut - 1] == '-' || line[cut - 1] == ',' ||
                           line[cut - 1] == ':' || line[cut - 1] == '(' || line[cut - 1] == '/'))
            --cut;
    }
    name.assign(line, cut);
    // Bytes the conversion put side by side may read as UTF-8 again; the
    // checker would take them for it, so the first of them goes.
    for (unsigned i = 0; i < name.len; ++i) {
        uint32_t code = 0;
        if (static_cast<uint8_t>(name[i]) >= 0xC2 &&
            utf8_sequence(reinterpret_cast<const uint8_t*>(name.data + i), name.len - i, code))
            name.data[i] = '?';
    }
    return !name.empty();
}

void name_from_folder(const char* folder, ItemName& name) {
    name.clear();
    bool word_start = true;
    for (const char* p = folder; *p && name.len < name_width; ++p) {
        char c = *p == '_' ? ' ' : *p;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (letter) c = word_start ? ascii_upper(c) : static_cast<char>(ascii_upper(c) + 32);
        name.push(c);
        word_start = !letter && !(c >= '0' && c <= '9');
    }
}

void item_command(const char* folder, const char* program, bool with_extension,
                  CommandText& command) {
    command.clear();
    command.append(folder, 2); // the drive
    command.append("^CD ");
    command.append(folder[2] ? folder + 2 : "\\");
    command.push('^');
    if (kind_rank(program) == 2) command.append("CALL ");
    unsigned full = 0;
    while (program[full])
        ++full;
    command.append(program, with_extension ? full : base_length(program));
}

bool command_folder(const char* field, unsigned length, FixedString<80>& folder) {
    folder.clear();
    char drive = 0;
    for (unsigned i = 0; i < length;) {
        unsigned j = i;
        while (j < length && field[j] != '^')
            ++j;
        unsigned a = i, b = j;
        while (a < b && field[a] == ' ')
            ++a;
        while (b > a && field[b - 1] == ' ')
            --b;
        const char* w = field + a;
        const unsigned n = b - a;
        if (n == 2 && w[1] == ':') {
            drive = ascii_upper(w[0]);
        } else if (n > 3 && ascii_upper(w[0]) == 'C' && ascii_upper(w[1]) == 'D' &&
                   (w[2] == ' ' || w[2] == '\\')) {
            unsigned k = w[2] == ' ' ? 3 : 2;
            while (k < n && w[k] == ' ')
                ++k;
            if (k + 1 < n && w[k + 1] == ':') {
                drive = ascii_upper(w[k]);
                k += 2;
            }
            if (!drive || k >= n || w[k] != '\\') return false;
            folder.push(drive);
            folder.push(':');
            for (; k < n; ++k)
                folder.push(upper_case(w[k]));
            if (folder.len > 3 && folder[folder.len - 1] == '\\') folder.truncate(folder.len - 1);
            return !folder.overflowed;
        }
        i = j + 1;
    }
    return false;
}

} // namespace kvx
