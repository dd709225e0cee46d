#include "menucheck/menu_check.hpp"

#include "launch/command_words.hpp"
#include "launch/launch.hpp"
#include "menufile/menu_file.hpp"
#include "menufile/menu_parser.hpp"
#include "platform/dos_numbers.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "shell/errors.hpp"
#include "shell/item_kind.hpp"
#include "shell/program_state.hpp"
#include "text/bytes.hpp"
#include "text/cp437.hpp"
#include "text/dos_names.hpp"
#include "text/letters.hpp"
#include "text/numbers.hpp"

namespace kvx {

namespace {

using Text = FixedString<300>;

// A DOS command line holds 127 characters with its CR; the restart line of
// a launch batch file must fit it or its last options are lost.
constexpr unsigned restart_limit = 127;
// " /SKIP.TITLE /NoWriteDir /WINDOWS" after the menu name.
constexpr unsigned restart_options = 33;
constexpr unsigned title_limit = 75;
constexpr unsigned shown_bytes = 40;

// The menus reached, in the order they were reached, as the 8.3 names DOS
// opens, kept in one block of DOS memory taken once: checking walks down
// the list while switch items add to its end, so a chain of any length
// costs neither a deeper stack nor more memory, and a loop ends where a
// name is already listed.
class ReachedMenus {
  public:
    // The name of up to 12 characters, padded with at least one zero.
    static constexpr uint16_t entry = sizeof(ShortName::text);
    void open() {
        count_ = 0;
        uint16_t paragraphs = 0;
        (void)platform::allocate_up_to(0xFFF, segment_, paragraphs);
        capacity_ = static_cast<unsigned>(paragraphs) * 16u / entry;
    }
    void close() {
        if (capacity_) (void)platform::free_paragraphs(segment_);
        capacity_ = count_ = 0;
    }
    unsigned count() const { return count_; }
    unsigned capacity() const { return capacity_; }
    enum Added : uint8_t { added, known, full };
    Added add(const ShortName& name) {
        char stored[entry];
        for (unsigned i = 0; i < count_; ++i) {
            platform::far_read(segment_, static_cast<uint16_t>(i * entry), stored, entry);
            if (equal_ignoring_case(stored, name.text)) return known;
        }
        if (count_ == capacity_) return full;
        char padded[entry] = {};
        for (unsigned i = 0; i < name.length; ++i)
            padded[i] = name.text[i];
        platform::far_write(segment_, static_cast<uint16_t>(count_ * entry), padded, entry);
        ++count_;
        return added;
    }
    void get(unsigned i, ShortName& name) const {
        platform::far_read(segment_, static_cast<uint16_t>(i * entry), name.text, entry);
        name.length = 0;
        while (name.text[name.length])
            ++name.length;
    }

  private:
    uint16_t segment_ = 0;
    unsigned capacity_ = 0;
    unsigned count_ = 0;
};

ReachedMenus reached;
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

// Whether a stream of bytes reads as UTF-8: every byte from 80h belongs to
// a UTF-8 sequence, and no two-byte sequence stands for a character code
// page 437 lacks. That is where its box drawing (C0h-DFh) meets its
// accented letters and shades (80h-BFh): such a pair is code page 437
// text, not UTF-8.
struct Utf8Scan {
    uint8_t sequence[4] = {};
    unsigned pending = 0;
    unsigned expected = 0;
    bool invalid = false;
    bool found = false;       // a sequence was read
    bool convertible = false; // one of them code page 437 has

    // The length of the sequence b completes (code receives its
    // character), or 0.
    unsigned feed(uint8_t b, uint32_t& code) {
        if (pending) {
            if ((b & 0xC0) == 0x80) {
                sequence[pending++] = b;
                if (pending < expected) return 0;
                const unsigned length = pending;
                pending = 0;
                if (utf8_sequence(sequence, length, code) != length ||
                    (length == 2 && cp437_from_unicode(code) < 0)) {
                    invalid = true;
                    return 0;
                }
                found = true;
                convertible = convertible || cp437_from_unicode(code) >= 0;
                return length;
            }
            invalid = true;
            pending = 0;
        }
        if (b < 0x80) return 0;
        expected = b >= 0xC2 && b <= 0xDF   ? 2
                   : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4
                                            : 0;
        if (expected == 0)
            invalid = true;
        else
            sequence[pending++] = b;
        return 0;
    }
    void end() {
        if (pending) invalid = true;
        pending = 0;
    }
    bool reads_as_utf8() const { return found && !invalid; }
};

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
        if (part == MenuPart::name) {
            item_ = item;
            // The reader went on from a closing quote without a line end.
            after_quote_ = quote_line_ != 0 && quote_line_ == in_.line;
        }
        quote_line_ = 0;
        if ((part == MenuPart::field || part == MenuPart::quoted_field) && item_ <= max_items)
            field_line_[item_] = in_.line;
        part_ = part;
        ended_ = false;
        line_ = in_.line;
        length_ = 0;
        head_.clear();
        lone_lf_ = 0;
        lf_line_ = 0;
        last_lf_line_ = 0;
        prev_ = 0;
        quote_seen_ = false;
        control_found_ = false;
    }

    void take(int c, bool /*kept*/) override {
        const uint8_t b = static_cast<uint8_t>(c);
        ++length_;
        if (head_.len < shown_bytes + 1) head_.push(static_cast<char>(b));
        if (b == '\n' && prev_ != '\r') {
            last_lf_line_ = in_.line - 1;
            if (lone_lf_++ == 0) lf_line_ = last_lf_line_;
        } else if (b < 32 && b != '\r' && b != '\n' && !control_found_) {
            control_found_ = true;
            control_ = b;
            control_line_ = in_.line;
        }
        quote_seen_ = quote_seen_ || b == '"';
        prev_ = b;
        note_utf8(b);
    }

    void end(int c) override {
        ended_ = true;
        end_utf8_part();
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
        } else if (part_ == MenuPart::quoted_field) {
            quote_line_ = in_.line;
        }
        // LF CR ends the line for the reader; the LF before the CR stays a
        // byte of the part. A LF that is the file's last byte ends nothing.
        bool lf_cr = false;
        if (lone_lf_ && prev_ == '\n' && (c == '\r' || c == end_of_data)) {
            --lone_lf_;
            lf_cr = c == '\r';
        }
        if (lone_lf_ && part_ != MenuPart::quoted_field) report_lone_lf();
        if (lf_cr) report_lf_cr();
        if (after_quote_ && part_ == MenuPart::name) report_after_quote(c);
        if (comma_item_ && part_ == MenuPart::name) report_comma();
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
            // Reported with the rest of the line, which the next name holds.
            comma_item_ = item_;
            comma_line_ = in_.line;
            comma_quote_ = quote_seen_;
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
    }

    void list_end(ListEnd why) override { list_end_ = why; }

    uint16_t run() {
        MenuReading reading;
        const uint16_t error = parse_menu_observed(in_, reading, *this);
        stop_error_ = error;
        end_utf8_part();
        if (comma_item_) report_comma();
        if (error == error_input_past_end) report_past_end(reading.record_line);
        if (error == error_out_of_memory) report_out_of_memory(reading.record_line);
        if (error != error_out_of_memory) check_items();
        if (error == 0) check_rest();
        // Whether the file is UTF-8 is a matter of all its bytes, also
        // those the program never reads.
        drain_rest();
        if (utf8_found_ && bytes_.reads_as_utf8()) {
            // A copy that would read as UTF-8 again with letters to convert
            // is not made: a second fix would change it once more.
            is_utf8_ = !(converted_.reads_as_utf8() && converted_.convertible);
            if (is_utf8_ && bytes_.convertible) {
                utf8_text_.append(" (");
                utf8_text_.append(host_.fix_option);
                utf8_text_.append(" converts the file)");
            }
            if (!is_utf8_) {
                utf8_text_.append("; ");
                utf8_text_.append(host_.fix_option);
                utf8_text_.append(" cannot convert this file, as its code page 437 form reads as"
                                  " UTF-8 too: convert it by hand");
            }
            emit(utf8_line_, Severity::warning, utf8_text_);
        }
        return error;
    }

    bool is_utf8() const { return is_utf8_; }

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
        uint32_t code = 0;
        const unsigned length = bytes_.feed(b, code);
        // The fixed copy keeps what follows a Ctrl-Z as it is.
        after_ctrl_z_ = after_ctrl_z_ || b == ctrl_z;
        if (b < 0x80 || after_ctrl_z_) {
            uint32_t ignored = 0;
            (void)converted_.feed(b, ignored);
        }
        if (!length) return;
        note_utf8_character(code, length);
        if (after_ctrl_z_) return;
        // What the fixed copy holds in its place, read again.
        const int byte = cp437_from_unicode(code);
        uint32_t ignored = 0;
        if (byte >= 0) {
            (void)converted_.feed(static_cast<uint8_t>(byte), ignored);
        } else {
            for (unsigned i = 0; i < length; ++i)
                (void)converted_.feed(bytes_.sequence[i], ignored);
        }
    }

    void note_utf8_character(uint32_t code, unsigned length) {
        if (utf8_found_) return;
        utf8_found_ = true;
        utf8_line_ = in_.line;
        Text& t = utf8_text_;
        t.append("UTF-8 character U+");
        append_hex(t, code, code > 0xFFFF ? 6 : 4);
        t.append(" in ");
        if (in_rest_)
            t.append("the lines the program ignores");
        else
            describe_part(t);
        t.append(in_rest_ ? ", which code page 437 reads as " : " is drawn as ");
        append_quoted(t, reinterpret_cast<const char*>(bytes_.sequence), length);
        const int byte = cp437_from_unicode(code);
        if (byte >= 0) {
            t.append("; code page 437 has it as ");
            append_hex(t, static_cast<uint32_t>(byte), 2);
            t.append("h");
        } else {
            t.append("; code page 437 has no such character");
        }
    }

    void drain_rest() {
        in_rest_ = true;
        for (;;) {
            in_.ended = false;
            if (in_.next == in_.end) {
                if (in_.refill) in_.refill(in_);
                if (in_.next == in_.end) break;
            }
            const uint8_t c = *in_.next;
            skip_byte(in_);
            note_utf8(c);
        }
        end_utf8_part();
    }

    void end_utf8_part() {
        bytes_.end();
        converted_.end();
    }

    void report_lf_cr() {
        Text t;
        t.append("line ends with LF CR; menu files need CR LF: the program ends the line at"
                 " the CR");
        if (part_ != MenuPart::field)
            t.append(" and keeps the LF as the last character of it, drawn as a circle in a box");
        t.append(" (");
        t.append(host_.fix_option);
        t.append(" converts the line ends)");
        emit(last_lf_line_, Severity::warning, t);
    }

    // The reader goes on from a closing quote to the next comma or CR, and
    // takes the text between as the next name.
    void report_after_quote(int c) {
        Text t;
        t.append("the command field of item ");
        append_number(t, item_ - 1);
        t.append(" ends at its closing quote, and the program reads the rest of the line as");
        if (length_ == 0 && c != end_of_data) {
            t.append(" an empty name, which ends the list");
        } else {
            t.append(" the name of item ");
            append_number(t, item_);
            t.append(": ");
            append_quoted(t, head_.data, length_);
            t.append("; every later line shifts");
        }
        t.append(quote_seen_ ? ": a quoted field cannot hold a double quote; put the commands in"
                               " a batch file"
                             : ": put that text inside the quotes, or remove it");
        emit(line_, Severity::warning, t);
        after_quote_ = false;
    }

    void report_comma() {
        Text t;
        t.append("a comma ends the command field of item ");
        append_number(t, comma_item_);
        t.append(" here: the rest of the line becomes the name of item ");
        append_number(t, comma_item_ + 1);
        t.append(" and every later line shifts; ");
        if (comma_quote_ || (part_ == MenuPart::name && quote_seen_ && item_ == comma_item_ + 1)) {
            t.append("a field cannot hold both a comma and a double quote: put the commands in"
                     " a batch file");
        } else {
            t.append("put the field in double quotes (");
            t.append(host_.fix_option);
            t.append(" does)");
        }
        emit(comma_line_, Severity::warning, t);
        comma_item_ = 0;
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
                after_ctrl_z_ = true;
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

    struct CommandScan {
        int count = 0;
        int first_length = -1;
        int percent_command = 0; // the first command with a stray %
        int batch_command = 0;   // the first that starts a .BAT without CALL
        FixedString<40> batch_word;
    };

    // A % the command interpreter takes from a batch file line: one that is
    // neither half of %% nor the start of %NAME% (a name without blanks).
    // %1 and the like count: the batch file has no parameters.
    static bool stray_percent(const TextRef& text, unsigned begin, unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            if (text[begin + i] != '%') continue;
            if (i + 1 < n && text[begin + i + 1] == '%') {
                ++i;
                continue;
            }
            unsigned j = i + 1;
            while (j < n && text[begin + j] != '%' && text[begin + j] != ' ' &&
                   text[begin + j] != '=')
                ++j;
            if (j == n || text[begin + j] != '%' || j == i + 1) return true;
            const char first = text[begin + i + 1];
            if (first >= '0' && first <= '9') return true;
            i = j;
        }
        return false;
    }

    // The command's first word names a batch file when it ends in .BAT:
    // DOS runs it in place of the rest of the launch batch file, which is
    // never taken up again.
    static void scan_command(void* context, const TextRef& text, unsigned begin, unsigned n) {
        CommandScan& scan = *static_cast<CommandScan*>(context);
        ++scan.count;
        if (scan.first_length < 0) scan.first_length = static_cast<int>(n);
        if (!scan.percent_command && stray_percent(text, begin, n))
            scan.percent_command = scan.count;
        unsigned word = 0;
        while (word < n && text[begin + word] != ' ')
            ++word;
        if (scan.batch_command || word < 4) return;
        static const char extension[] = ".BAT";
        for (unsigned i = 0; i < 4; ++i)
            if (ascii_upper(text[begin + word - 4 + i]) != extension[i]) return;
        scan.batch_command = scan.count;
        for (unsigned i = 0; i < word && i < 39; ++i)
            scan.batch_word.push(text[begin + i]);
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
                check_commands(k, line, field, length);
                continue;
            }
            ++switches_;
            check_switch(k, line, field.from(choice.target), length - choice.target);
        }
    }

    void check_commands(int k, uint32_t line, const TextRef& field, unsigned length) {
        CommandScan scan;
        split_words(field, length, '^', scan_command, &scan);
        Text t;
        if (scan.first_length == 0) {
            t.append("the first command of item ");
            append_number(t, k);
            t.append(" is empty: choosing it shows \"Error in Menu File\"");
            emit(line, Severity::error, t);
            return;
        }
        if (scan.percent_command) {
            t.append("command ");
            append_number(t, scan.percent_command);
            t.append(" of item ");
            append_number(t, k);
            t.append(" has a % that the batch file's command interpreter takes as the start of"
                     " a variable or parameter, so it never reaches the command: write %% for"
                     " a percent sign");
            emit(line, Severity::warning, t);
            t.clear();
        }
        if (scan.batch_command) {
            t.append("command ");
            append_number(t, scan.batch_command);
            t.append(" of item ");
            append_number(t, k);
            t.append(" starts the batch file ");
            append_quoted(t, scan.batch_word.data, scan.batch_word.len);
            t.append(" without CALL: DOS does not come back from it, so the rest of the"
                     " launch batch file, the restart of the menu with it, never runs; write"
                     " CALL in front of it");
            emit(line, Severity::warning, t);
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
        bool blank = false, path = false, percent = false;
        for (unsigned i = 0; i < n; ++i) {
            blank = blank || name[i] == ' ';
            path = path || name[i] == ':' || name[i] == '\\' || name[i] == '/';
            percent = percent || name[i] == '%';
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
        if (restart > restart_limit) {
            t.append(": the restart line after a launch (KORVANIX, the menu name and its"
                     " options) is ");
            append_number(t, restart);
            t.append(" characters with /WINDOWS, over the 127 a DOS command line holds");
            emit(line, Severity::error, t);
            return;
        }
        FixedString<restart_limit> plain;
        for (unsigned i = 0; i < n; ++i)
            plain.push(name[i]);
        if (const char* device = dos_device_name(plain.data, n)) {
            t.append(" names ");
            append_quoted(t, name, n);
            t.append(", which DOS takes for its device ");
            t.append(device);
            t.append(": the program refuses it and stops with error 75");
            emit(line, Severity::error, t);
            return;
        }
        ShortName dos;
        const NameCut cut = cut_dos_name(plain.data, n, dos);
        if (cut == NameCut::refused) {
            bool bad_char = false;
            for (unsigned i = 0; i < n; ++i)
                bad_char = bad_char || (name[i] != '.' && !dos_name_char(uint8_t(name[i])));
            t.append(" names ");
            append_quoted(t, name, n);
            t.append(", which is not a DOS file name: choosing the item stops the program with"
                     " error ");
            append_number(t, bad_char ? error_path_not_found : error_file_not_found);
            emit(line, Severity::error, t);
            return;
        }
        if (cut == NameCut::cut) {
            t.append(" names ");
            append_quoted(t, name, n);
            t.append(", which DOS cuts to the 8.3 name ");
            t.append(dos.text);
            t.append(": that is the file the program opens; name it so");
            emit(line, Severity::warning, t);
            t.clear();
        }
        if (percent) {
            t.append("the switch item ");
            append_number(t, k);
            t.append(" names a menu with a % in its name: the restart line of the launch batch"
                     " file loses it; rename the menu");
            emit(line, Severity::warning, t);
            t.clear();
        }
        const uint16_t code = host_.probe_menu(dos.text);
        if (code) {
            t.clear();
            t.append("the switch target ");
            t.append(dos.text);
            if (code == menu_is_directory)
                t.append(" is a directory, not a menu file; choosing the item stops the program"
                         " with error 75");
            else if (code == menu_is_device)
                t.append(" is not a plain file; choosing the item stops the program with error 75");
            else {
                const bool missing =
                    code == platform::dos_file_not_found || code == platform::dos_path_not_found;
                t.append(missing ? " does not exist in the menu directory" : " cannot be read");
                t.append("; choosing the item stops the program with error ");
                append_number(t, error_from_dos(code));
            }
            emit(line, Severity::error, t);
            return;
        }
        if (reached.add(dos) == ReachedMenus::full) {
            t.append("more than ");
            append_number(t, reached.capacity());
            t.append(" menus are reached; ");
            t.append(dos.text);
            t.append(" is not checked");
            emit(line, Severity::note, t);
        }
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
    Utf8Scan bytes_;     // the file's bytes
    Utf8Scan converted_; // what the fixed copy would hold
    bool after_ctrl_z_ = false;
    bool in_rest_ = false; // bytes the reader left: they only decide the character set
    bool is_utf8_ = false;
    bool utf8_found_ = false;
    uint32_t utf8_line_ = 0;
    Text utf8_text_;
    uint32_t last_lf_line_ = 0;
    uint32_t quote_line_ = 0; // where a quoted field closed, until the next part
    bool after_quote_ = false;
    bool quote_seen_ = false;
    int comma_item_ = 0; // a field that a comma ended, reported with the next name
    uint32_t comma_line_ = 0;
    bool comma_quote_ = false;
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
    ShortName dos;
    return stored_dos_name(name, n, dos);
}

namespace {

// What DOS makes of the start file's own name, which the restart line of
// every launch carries. False when the file must not be opened at all.
bool check_start_name(CheckHost& host, const char* start, const char* start_name,
                      CheckCounts& counts, ShortName& dos) {
    unsigned n = 0;
    while (start_name[n])
        ++n;
    Text t;
    if (const char* device = dos_device_name(start_name, n)) {
        t.append("the name is DOS's device ");
        t.append(device);
        t.append(", not a file: the program refuses it and stops with error 75");
        ++counts.errors;
        counts.start_unreadable = true;
        host.report(Finding{start, 0, Severity::error, t.c_str()});
        return false;
    }
    const NameCut cut = cut_dos_name(start_name, n, dos);
    if (cut == NameCut::refused) {
        ++counts.warnings;
        host.report(Finding{start, 0, Severity::warning,
                            "the file name is not a valid DOS 8.3 name: DOS cannot open it"});
    } else if (cut == NameCut::cut) {
        t.append("the file name is longer than 8.3: DOS cuts it to ");
        t.append(dos.text);
        t.append(", and a file of that name is what the program opens");
        ++counts.warnings;
        host.report(Finding{start, 0, Severity::warning, t.c_str()});
    }
    return true;
}

} // namespace

namespace {

// Checks one menu; false when it could not be read.
bool check_one(CheckHost& host, const char* name, bool first, CheckCounts& counts) {
    ByteSource in;
    const char* shown = nullptr;
    const uint16_t code = host.open_menu(name, first, in, shown);
    if (code) {
        Text t;
        if (first) {
            t.append("cannot read the menu file");
        } else {
            t.append("the menu ");
            t.append(name);
            t.append(" cannot be read");
        }
        if (code == menu_is_directory) {
            t.append(": it is a directory; the program stops with error 75");
        } else if (code == menu_is_device) {
            t.append(": it is not a plain file (a device or a pipe); the program stops with"
                     " error 75");
        } else {
            t.append(" (DOS error ");
            append_number(t, code);
            t.append(")");
        }
        ++counts.errors;
        if (first) counts.start_unreadable = true;
        host.report(Finding{name, 0, Severity::error, t.c_str()});
        return false;
    }
    shown_file.assign(shown);
    ++counts.menus;
    Checker checker(host, in, counts);
    checker.run();
    if (first) counts.start_is_utf8 = checker.is_utf8();
    host.close_menu();
    checker.summarise();
    return true;
}

} // namespace

CheckCounts check_menus(CheckHost& host, const char* start, const char* start_name) {
    CheckCounts counts;
    // The reader keeps fields in the pool as the program does; a caller
    // that set one up already (a test) keeps its own.
    const bool own_pool = g.command_pool_bytes == 0;
    if (own_pool) allocate_command_pool();
    reached.open();

    ShortName start_dos;
    if (check_start_name(host, start, start_name, counts, start_dos)) {
        // The start file is listed under its DOS name, so that a switch
        // back to it is not checked again.
        if (start_dos.length) (void)reached.add(start_dos);
        if (check_one(host, start, true, counts))
            for (unsigned i = start_dos.length ? 1 : 0; i < reached.count(); ++i) {
                ShortName name;
                reached.get(i, name);
                (void)check_one(host, name.text, false, counts);
            }
    }
    reached.close();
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
