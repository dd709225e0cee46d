#include "menucheck/menu_check.hpp"

#include "launch/command_words.hpp"
#include "launch/launch.hpp"
#include "menufile/menu_file.hpp"
#include "menufile/menu_parser.hpp"
#include "platform/dos_numbers.hpp"
#include "platform/process.hpp"
#include "shell/errors.hpp"
#include "shell/item_kind.hpp"
#include "shell/program_state.hpp"
#include "text/bytes.hpp"
#include "text/cp437.hpp"
#include "text/numbers.hpp"

namespace kvx {

namespace {

using Text = FixedString<300>;
using MenuName = FixedString<127>;

// A DOS command line holds 127 characters with its CR; the restart line of
// a launch batch file must fit it or its last options are lost.
constexpr unsigned restart_limit = 127;
// " /SKIP.TITLE /NoWriteDir /WINDOWS" after the menu name.
constexpr unsigned restart_options = 33;
constexpr unsigned title_limit = 75;
constexpr unsigned shown_bytes = 40;
constexpr int max_menus = 24;

struct MenuEntry {
    MenuName name;             // upper case, as the program opens it
    FixedString<160> referrer; // the file whose switch item names it
    uint32_t referrer_line = 0;
};

MenuEntry menus[max_menus];
FixedString<160> shown_file;

// Text of the file in a finding; control bytes (a zero would end the text,
// a CR or bell would upset a console) show as "?".
// s: a near string or a field in the pool.
template <class Chars> void append_quoted(Text& t, const Chars& s, unsigned n) {
    t.push('"');
    for (unsigned i = 0; i < n && i < shown_bytes; ++i)
        t.push(static_cast<uint8_t>(s[i]) < 32 ? '?' : s[i]);
    if (n > shown_bytes) t.append("...");
    t.push('"');
}

void append_hex(Text& t, uint32_t v, unsigned digits) {
    char text[8];
    hex_digits(v, digits, text);
    for (unsigned i = 0; i < digits; ++i)
        t.push(text[i]);
}

const char* control_name(uint8_t c) {
    switch (c) {
    case '\t':
        return " (tab)";
    case '\n':
        return " (LF)";
    case '\r':
        return " (CR)";
    case 26:
        return " (Ctrl-Z)";
    default:
        return "";
    }
}

class Checker : public MenuObserver {
  public:
    Checker(CheckHost& host, ByteSource& in, CheckCounts& counts)
        : host_(host), in_(in), counts_(counts) {}

    void emit(uint32_t line, Severity severity, const Text& text) {
        if (severity == Severity::error) ++counts_.errors;
        if (severity == Severity::warning) ++counts_.warnings;
        host_.report(Finding{shown_file.c_str(), line, severity, text.c_str()});
    }

    void begin(MenuPart part, int item) override {
        if (part == MenuPart::name) item_ = item;
        if ((part == MenuPart::field || part == MenuPart::quoted_field) && item_ <= max_items)
            field_line_[item_] = in_.line;
        part_ = part;
        ended_ = false;
        line_ = in_.line;
        length_ = 0;
        head_.clear();
        lone_lf_ = 0;
        lf_line_ = 0;
        prev_ = 0;
        pending_ = 0;
        utf8_found_ = false;
        control_found_ = false;
    }

    void take(int c, bool /*kept*/) override {
        const uint8_t b = static_cast<uint8_t>(c);
        ++length_;
        if (head_.len < shown_bytes + 1) head_.push(static_cast<char>(b));
        if (b == '\n' && prev_ != '\r') {
            if (lone_lf_++ == 0) lf_line_ = in_.line - 1;
        } else if (b < 32 && b != '\r' && b != '\n' && !control_found_) {
            control_found_ = true;
            control_ = b;
            control_line_ = in_.line;
        }
        prev_ = b;
        note_utf8(b);
    }

    void end(int c) override {
        ended_ = true;
        if (part_ == MenuPart::quoted_field && in_.line != line_) {
            Text t;
            t.append("the quoted command field of item ");
            append_number(t, item_);
            if (c == '"') {
                t.append(" closes only on line ");
                append_number(t, in_.line);
                t.append(": lines ");
                append_number(t, line_ + 1);
                t.append(" to ");
                append_number(t, in_.line);
                t.append(" become part of its commands");
            } else {
                t.append(" never closes: the rest of the file becomes part of its commands");
            }
            emit(line_, Severity::error, t);
        } else if (part_ == MenuPart::quoted_field && c != '"') {
            Text t;
            t.append("the quoted command field of item ");
            append_number(t, item_);
            t.append(" has no closing quote");
            emit(line_, Severity::warning, t);
        }
        if (lone_lf_ && part_ != MenuPart::quoted_field) report_lone_lf();
        if (part_ == MenuPart::title && length_ > title_limit) {
            Text t;
            t.append("the title is ");
            append_number(t, length_);
            t.append(" characters long; over 75 it covers the corner boxes");
            emit(line_, Severity::warning, t);
        }
        if (part_ == MenuPart::name && length_ > name_width) {
            Text t;
            t.append("the name of item ");
            append_number(t, item_);
            t.append(" is ");
            append_number(t, length_);
            t.append(" characters long; only 20 are drawn: ");
            append_quoted(t, head_.data, name_width);
            emit(line_, Severity::warning, t);
        }
        if (part_ == MenuPart::field && c == ',') {
            Text t;
            t.append("a comma ends the command field of item ");
            append_number(t, item_);
            t.append(" here: the rest of the line becomes the name of item ");
            append_number(t, item_ + 1);
            t.append(" and every later line shifts; put the field in double quotes (");
            t.append(host_.fix_option);
            t.append(" does)");
            emit(in_.line, Severity::warning, t);
        }
        if (control_found_) {
            Text t;
            t.append("control byte ");
            append_hex(t, control_, 2);
            t.append("h");
            t.append(control_name(control_));
            t.append(" in ");
            describe_part(t);
            if (part_ == MenuPart::field && (control_ == '\t')) t.append("; the program drops it");
            emit(control_line_, Severity::warning, t);
        }
        if (utf8_found_) {
            Text t;
            t.append("UTF-8 character U+");
            append_hex(t, utf8_code_, 4);
            t.append(" in ");
            describe_part(t);
            t.append(" is drawn as ");
            append_quoted(t, reinterpret_cast<const char*>(utf8_bytes_), utf8_length_);
            const int byte = cp437_from_unicode(utf8_code_);
            if (byte >= 0) {
                t.append("; code page 437 has it as ");
                append_hex(t, static_cast<uint32_t>(byte), 2);
                t.append("h (");
                t.append(host_.fix_option);
                t.append(" converts)");
            } else {
                t.append("; code page 437 has no such character");
            }
            emit(utf8_line_, Severity::warning, t);
        }
    }

    void list_end(ListEnd why) override { list_end_ = why; }

    uint16_t run() {
        MenuReading reading;
        const uint16_t error = parse_menu_observed(in_, reading, *this);
        stop_error_ = error;
        if (error == error_input_past_end) report_past_end(reading.record_line);
        if (error == error_out_of_memory) report_out_of_memory(reading.record_line);
        if (error != error_out_of_memory) check_items();
        if (error == 0) check_rest();
        return error;
    }

    void summarise() {
        MenuSummary s{shown_file.c_str(), stop_error_, 0, 0, 0, 0, 0};
        if (!stop_error_) {
            s.items = g.totalgames;
            s.columns = g.totalgames < grid_columns ? g.totalgames : grid_columns;
            s.rows = g.totaly;
            s.launchable = launchable_;
            s.switches = switches_;
        }
        host_.summary(s);
    }

  private:
    void describe_part(Text& t) {
        if (part_ == MenuPart::title) {
            t.append("the title");
            return;
        }
        t.append(part_ == MenuPart::name ? "the name of item " : "the command field of item ");
        append_number(t, item_);
    }

    void note_utf8(uint8_t b) {
        if (pending_ && (b & 0xC0) == 0x80) {
            sequence_[pending_++] = b;
            uint32_t code = 0;
            if (utf8_sequence(sequence_, pending_, code) == pending_) {
                if (!utf8_found_) {
                    utf8_found_ = true;
                    utf8_code_ = code;
                    utf8_line_ = in_.line;
                    utf8_length_ = pending_;
                    for (unsigned i = 0; i < pending_; ++i)
                        utf8_bytes_[i] = sequence_[i];
                }
                pending_ = 0;
            } else if (pending_ == 4) {
                pending_ = 0;
            }
            return;
        }
        pending_ = 0;
        if (b >= 0xC2 && b <= 0xF4) sequence_[pending_++] = b;
    }

    void report_lone_lf() {
        Text t;
        t.append("line ends with LF alone; menu files need CR LF: ");
        describe_part(t);
        t.append(" runs on over ");
        append_number(t, lone_lf_);
        t.append(lone_lf_ == 1 ? " more line" : " more lines");
        t.append(" and later records shift (");
        t.append(host_.fix_option);
        t.append(" converts the line ends)");
        emit(lf_line_, Severity::error, t);
    }

    void report_past_end(uint32_t record_line) {
        Text t;
        if (part_ == MenuPart::title) {
            t.append("the file is empty");
        } else if (!ended_) {
            t.append("the file ends after the title; item 1 needs a name line and a command"
                     " field, or an empty line to end the list");
        } else {
            t.append("the file ends after the name line of item ");
            append_number(t, item_);
            t.append(": its command field is missing");
        }
        if (stopped_by_ctrl_z()) t.append(" (a Ctrl-Z byte ends the data)");
        t.append("; the program stops with error 62");
        emit(record_line, Severity::error, t);
    }

    void report_out_of_memory(uint32_t record_line) {
        Text t;
        t.append("the command fields need ");
        append_number(t, g.command_bytes_needed);
        t.append(" bytes, ");
        append_number(t, g.command_bytes_needed - g.command_pool_bytes);
        t.append(" more than the ");
        append_number(t, g.command_pool_bytes);
        t.append(" the program can hold (this record is the first that does not fit); the"
                 " program stops with error 7");
        emit(record_line, Severity::error, t);
    }

    bool stopped_by_ctrl_z() const {
        return in_.ended && in_.next != in_.end && *in_.next == kvx::ctrl_z;
    }

    // Steps over blanks, line ends and Ctrl-Z bytes in what the reader left
    // unread: the line of the first other byte, or 0 when there is none.
    uint32_t text_after() {
        for (;;) {
            in_.ended = false;
            if (in_.next == in_.end) {
                if (in_.refill) in_.refill(in_);
                if (in_.next == in_.end) return 0;
            }
            const uint8_t c = *in_.next;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != kvx::ctrl_z)
                return in_.line;
            if (c == 26) {
                ++in_.next;
                in_.after_cr = false;
            } else {
                skip_byte(in_);
            }
        }
    }

    void check_rest() {
        const bool ctrl_z = stopped_by_ctrl_z();
        const uint32_t ctrl_z_line = in_.line;
        const uint32_t empty_line = in_.line - 1;
        if (list_end_ == ListEnd::end_of_data && !ctrl_z) return;
        const uint32_t line = text_after();
        if (!line) return;
        Text t;
        if (list_end_ == ListEnd::end_of_data) {
            t.append("a Ctrl-Z byte (1Ah) ends the menu data here; the program ignores the"
                     " rest of the file");
            emit(ctrl_z_line, Severity::warning, t);
            return;
        }
        if (list_end_ == ListEnd::grid_full) {
            t.append("the menu is full with 75 items; the program ignores this line and"
                     " all that follow");
        } else {
            t.append("the empty name line at line ");
            append_number(t, empty_line);
            t.append(" ends the list; the program ignores this line and all that follow");
        }
        emit(line, Severity::warning, t);
    }

    static void first_word(void* context, const TextRef&, unsigned, unsigned n) {
        int& first = *static_cast<int*>(context);
        if (first < 0) first = static_cast<int>(n);
    }

    void check_items() {
        for (int k = 1; k <= max_items; ++k) {
            const int column = (k - 1) % grid_columns + 1;
            const int row = (k - 1) / grid_columns + 1;
            if (!g.command_pos[column][row]) continue;
            unsigned length = 0;
            const TextRef field = command_field(column, row, length);
            const ItemChoice choice = classify_item(field, length);
            const uint32_t line = field_line_[k];
            Text t;
            if (choice.kind == ItemKind::heading) {
                if (length > 1) {
                    t.append("the command field of item ");
                    append_number(t, k);
                    t.append(" has no blank of its own, so the item cannot be launched: add a"
                             " trailing blank, or keep it as a heading");
                    emit(line, Severity::warning, t);
                }
                continue;
            }
            if (choice.kind == ItemKind::launch) {
                ++launchable_;
                int first = -1;
                split_words(field, length, '^', first_word, &first);
                if (first == 0) {
                    t.append("the first command of item ");
                    append_number(t, k);
                    t.append(" is empty: choosing it shows \"Error in Menu File\"");
                    emit(line, Severity::error, t);
                }
                continue;
            }
            ++switches_;
            check_switch(k, line, field.from(choice.target), length - choice.target);
        }
    }

    void check_switch(int k, uint32_t line, const TextRef& name, unsigned length) {
        // The program keeps the name with the blank the reader appended;
        // it opens the file without the trailing blanks.
        unsigned n = length;
        while (n > 0 && name[n - 1] == ' ')
            --n;
        Text t;
        t.append("the switch item ");
        append_number(t, k);
        if (n == 0) {
            t.append(" names no menu file");
            emit(line, Severity::error, t);
            return;
        }
        bool blank = false, path = false;
        for (unsigned i = 0; i < n; ++i) {
            blank = blank || name[i] == ' ';
            path = path || name[i] == ':' || name[i] == '\\' || name[i] == '/';
        }
        if (blank || path) {
            t.append(" names ");
            append_quoted(t, name, n);
            t.append(blank ? ", which has a blank: the restart after a launch passes only its"
                             " first word, and the program stops with error 53"
                           : ", which has a drive or a path: menu files are named relative to"
                             " the menu directory");
            emit(line, Severity::error, t);
            return;
        }
        // The longest restart line: the menu was started with /WINDOWS.
        const unsigned restart = 9 + length + restart_options;
        if (length > MenuName::capacity || restart > restart_limit) {
            t.append(": the restart line after a launch (KORVANIX, the menu name and its"
                     " options) is ");
            append_number(t, restart);
            t.append(" characters with /WINDOWS, over the 127 a DOS command line holds");
            emit(line, Severity::error, t);
            return;
        }
        MenuName plain, upper;
        for (unsigned i = 0; i < n; ++i) {
            plain.push(name[i]);
            upper.push(upper_case(name[i]));
        }
        if (!valid_dos_name(plain.c_str(), n)) {
            t.append(" names ");
            append_quoted(t, name, n);
            t.append(", which is not a valid DOS 8.3 file name");
            emit(line, Severity::warning, t);
        }
        for (int i = 0; i < max_menus; ++i) {
            if (menus[i].name.empty()) {
                menus[i].name.assign(upper);
                menus[i].referrer.assign(shown_file);
                menus[i].referrer_line = line;
                return;
            }
            if (menus[i].name.equals(upper.c_str())) return;
        }
        t.clear();
        t.append("more than 24 menus are reached; ");
        append_quoted(t, name, n);
        t.append(" is not checked");
        emit(line, Severity::note, t);
    }

    CheckHost& host_;
    ByteSource& in_;
    CheckCounts& counts_;
    MenuPart part_ = MenuPart::title;
    int item_ = 0;
    bool ended_ = false;
    uint32_t line_ = 0;
    uint32_t length_ = 0;
    FixedString<shown_bytes + 1> head_;
    uint32_t lone_lf_ = 0;
    uint32_t lf_line_ = 0;
    uint8_t prev_ = 0;
    uint8_t sequence_[4] = {};
    unsigned pending_ = 0;
    bool utf8_found_ = false;
    uint32_t utf8_code_ = 0;
    uint32_t utf8_line_ = 0;
    uint8_t utf8_bytes_[4] = {};
    unsigned utf8_length_ = 0;
    bool control_found_ = false;
    uint8_t control_ = 0;
    uint32_t control_line_ = 0;
    uint32_t field_line_[max_items + 1] = {};
    ListEnd list_end_ = ListEnd::end_of_data;
    uint16_t stop_error_ = 0;
    int launchable_ = 0;
    int switches_ = 0;
};

} // namespace

bool valid_dos_name(const char* name, unsigned n) {
    static const char refused[] = "\"*+,/:;<=>?[\\]| ";
    unsigned base = 0, extension = 0;
    bool dot = false;
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(name[i]);
        if (c == '.') {
            if (dot) return false;
            dot = true;
            continue;
        }
        if (c < 32) return false;
        for (const char* r = refused; *r; ++r)
            if (c == static_cast<uint8_t>(*r)) return false;
        ++(dot ? extension : base);
    }
    return base >= 1 && base <= 8 && extension <= 3 && !(dot && extension == 0);
}

CheckCounts check_menus(CheckHost& host, const char* start, const char* start_name) {
    CheckCounts counts;
    // The reader keeps fields in the pool as the program does; a caller
    // that set one up already (a test) keeps its own.
    const bool own_pool = g.command_pool_bytes == 0;
    if (own_pool) allocate_command_pool();
    for (int i = 0; i < max_menus; ++i)
        menus[i] = MenuEntry();
    for (const char* p = start_name; *p; ++p)
        menus[0].name.push(upper_case(*p));

    for (int i = 0; i < max_menus && !menus[i].name.empty(); ++i) {
        ByteSource in;
        const char* shown = nullptr;
        const uint16_t code =
            host.open_menu(i == 0 ? start : menus[i].name.c_str(), i == 0, in, shown);
        if (code) {
            Text t;
            if (i == 0) {
                counts.start_unreadable = true;
                t.append("cannot read the menu file (DOS error ");
                append_number(t, code);
                t.append(")");
                ++counts.errors;
                host.report(Finding{start, 0, Severity::error, t.c_str()});
                break;
            }
            t.append("the switch target ");
            t.append(menus[i].name);
            const bool missing =
                code == platform::dos_file_not_found || code == platform::dos_path_not_found;
            t.append(missing ? " does not exist in the menu directory" : " cannot be read");
            t.append("; choosing the item stops the program with error ");
            append_number(t, error_from_dos(code));
            ++counts.errors;
            host.report(Finding{menus[i].referrer.c_str(), menus[i].referrer_line, Severity::error,
                                t.c_str()});
            continue;
        }
        shown_file.assign(shown);
        ++counts.menus;
        if (i == 0 && !valid_dos_name(start_name, static_cast<unsigned>(menus[0].name.len))) {
            ++counts.warnings;
            host.report(Finding{shown, 0, Severity::warning,
                                "the file name is not a valid DOS 8.3 name: DOS cannot open it"});
        }
        Checker checker(host, in, counts);
        checker.run();
        host.close_menu();
        checker.summarise();
    }
    if (own_pool && g.command_segment != 0) {
        // Our own block: a refusal only keeps it until the program ends.
        (void)platform::free_paragraphs(g.command_segment);
        g.command_segment = 0;
        g.command_pool_bytes = 0;
    }
    return counts;
}

int check_status(const CheckCounts& counts, bool strict) {
    if (counts.start_unreadable) return 2;
    if (counts.errors || (strict && counts.warnings)) return 1;
    return 0;
}

void format_finding(const Finding& f, FindingText& out) {
    out.clear();
    // A very long path keeps its end, which names the file.
    constexpr unsigned path_room = 200;
    unsigned n = 0;
    while (f.file[n])
        ++n;
    if (n > path_room) {
        out.append("...");
        out.append(f.file + n - path_room);
    } else {
        out.append(f.file);
    }
    out.push(':');
    if (f.line) {
        append_number(out, f.line);
        out.push(':');
    }
    out.append(f.severity == Severity::error     ? " error: "
               : f.severity == Severity::warning ? " warning: "
                                                 : " note: ");
    out.append(f.text);
}

void format_summary(const MenuSummary& s, FindingText& out) {
    out.clear();
    out.append(s.file);
    out.append(": ");
    if (s.stop_error) {
        out.append("the program stops with error ");
        append_number(out, s.stop_error);
        out.append(" reading this menu");
        return;
    }
    append_number(out, static_cast<uint32_t>(s.items));
    out.append(s.items == 1 ? " item, " : " items, ");
    append_number(out, static_cast<uint32_t>(s.columns));
    out.append(s.columns == 1 ? " column and " : " columns and ");
    append_number(out, static_cast<uint32_t>(s.rows));
    out.append(s.rows == 1 ? " row used, " : " rows used, ");
    append_number(out, static_cast<uint32_t>(s.launchable));
    out.append(" launchable, ");
    append_number(out, static_cast<uint32_t>(s.switches));
    out.append(s.switches == 1 ? " switch item" : " switch items");
}

} // namespace kvx
