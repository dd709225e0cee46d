#include "menucheck/menu_fix.hpp"

#include "text/bytes.hpp"
#include "text/cp437.hpp"
#include "text/numbers.hpp"

namespace kvx {

namespace {

constexpr unsigned line_capacity = 2048;

// Static: the DOS program's stack is small.
uint8_t line_buffer[line_capacity];

enum class Expect : uint8_t { title, name, field, quoted_field, rest };

int raw_byte(ByteSource& in) {
    if (in.next == in.end) {
        if (in.refill) in.refill(in);
        if (in.next == in.end) return end_of_data;
    }
    return *in.next++;
}

class Fixer {
  public:
    Fixer(ByteSource& in, FixOutput& out, CheckHost& host, const char* shown, CheckCounts& counts)
        : in_(in), out_(out), host_(host), shown_(shown), counts_(counts) {}

    bool run() {
        for (;;) {
            // One line as an editor shows it: CR LF, CR or LF ends it.
            n_ = 0;
            bool ended = false, any = false, long_line = false;
            int c;
            while ((c = raw_byte(in_)) != end_of_data) {
                any = true;
                if (c == '\r') {
                    if (next_is('\n')) ++in_.next;
                    ended = true;
                    break;
                }
                if (c == '\n') {
                    // LF CR is one line end to the program's reader, as is
                    // LF CR LF.
                    if (next_is('\r')) {
                        ++in_.next;
                        if (next_is('\n')) ++in_.next;
                    }
                    ended = true;
                    break;
                }
                if (c == ctrl_z) break;
                if (n_ == line_capacity) {
                    // Too long to rework: passed on as it is.
                    if (!put(line_, n_)) return false;
                    n_ = 0;
                    long_line = true;
                }
                line_[n_++] = static_cast<uint8_t>(c);
            }
            if (!any) return true;
            if (!(long_line ? put(line_, n_) : fix_line())) return false;
            // The program reads nothing from a Ctrl-Z on: it is copied as it is.
            if (c == ctrl_z) return copy_rest();
            if (ended && !put(reinterpret_cast<const uint8_t*>("\r\n"), 2)) return false;
            if (!long_line) advance();
            ++line_number_;
            if (c == end_of_data) return true;
        }
    }

  private:
    bool copy_rest() {
        const uint8_t mark = ctrl_z;
        if (!put(&mark, 1)) return false;
        for (int c; (c = raw_byte(in_)) != end_of_data;) {
            const uint8_t b = static_cast<uint8_t>(c);
            if (!put(&b, 1)) return false;
        }
        return true;
    }

    bool next_is(uint8_t c) {
        if (in_.next == in_.end && in_.refill) in_.refill(in_);
        return in_.next != in_.end && *in_.next == c;
    }

    bool put(const uint8_t* data, unsigned n) { return n == 0 || out_.write(data, n); }

    // What the next line is, given this one.
    void advance() {
        switch (expect_) {
        case Expect::title:
            expect_ = Expect::name;
            break;
        case Expect::name:
            expect_ = n_ == 0 ? Expect::rest : Expect::field;
            break;
        case Expect::field:
            expect_ = opens_quote() && count_quotes() == 1 ? Expect::quoted_field : Expect::name;
            break;
        case Expect::quoted_field:
            if (count_quotes() % 2 == 1) expect_ = Expect::name;
            break;
        case Expect::rest:
            break;
        }
    }

    unsigned first_text() const {
        unsigned i = 0;
        while (i < n_ && line_[i] == ' ')
            ++i;
        return i;
    }
    bool opens_quote() const {
        const unsigned i = first_text();
        return i < n_ && line_[i] == '"';
    }
    unsigned count_quotes() const {
        unsigned quotes = 0;
        for (unsigned i = 0; i < n_; ++i)
            quotes += line_[i] == '"';
        return quotes;
    }

    bool fix_line() {
        // The lines the program ignores are converted too: the checker
        // decides for the whole file.
        if (counts_.start_is_utf8) convert_utf8();
        if (expect_ == Expect::rest) return put(line_, n_);
        if (expect_ == Expect::field && !opens_quote() && count_quotes() == 0) {
            bool comma = false;
            for (unsigned i = 0; i < n_; ++i)
                comma = comma || line_[i] == ',';
            if (comma) {
                const unsigned start = first_text();
                const uint8_t quote = '"';
                return put(line_, start) && put(&quote, 1) && put(line_ + start, n_ - start) &&
                       put(&quote, 1);
            }
        }
        return put(line_, n_);
    }

    void convert_utf8() {
        unsigned w = 0;
        for (unsigned r = 0; r < n_;) {
            uint32_t code = 0;
            const unsigned length = utf8_sequence(line_ + r, n_ - r, code);
            if (length == 0) {
                line_[w++] = line_[r++];
                continue;
            }
            const int byte = cp437_from_unicode(code);
            if (byte >= 0) {
                line_[w++] = static_cast<uint8_t>(byte);
            } else {
                report_missing(code);
                for (unsigned i = 0; i < length; ++i)
                    line_[w++] = line_[r + i];
            }
            r += length;
        }
        n_ = w;
    }

    void report_missing(uint32_t code) {
        FixedString<120> t;
        t.append("UTF-8 character U+");
        char digits[6];
        const unsigned count = code > 0xFFFF ? 6 : 4;
        hex_digits(code, count, digits);
        for (unsigned i = 0; i < count; ++i)
            t.push(digits[i]);
        t.append(" has no code page 437 character; the fixed copy keeps its bytes");
        ++counts_.errors;
        host_.report(Finding{shown_, line_number_, Severity::error, t.c_str()});
    }

    ByteSource& in_;
    FixOutput& out_;
    CheckHost& host_;
    const char* shown_;
    CheckCounts& counts_;
    Expect expect_ = Expect::title;
    uint32_t line_number_ = 1;
    uint8_t* line_ = line_buffer;
    unsigned n_ = 0;
};

} // namespace

bool fix_menu(ByteSource& in, FixOutput& out, CheckHost& host, const char* shown,
              CheckCounts& counts) {
    Fixer fixer(in, out, host, shown, counts);
    return fixer.run();
}

} // namespace kvx
