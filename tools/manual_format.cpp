#include "manual_format.hpp"

#include <stdint.h>

#include <algorithm>

#include "text/cp437.hpp"

namespace manual {
namespace {

// A blank inside inline code: kept while lines are filled, so that a
// command such as `KORVANIX /SKIP.TITLE` is never split over two lines.
constexpr char hard_blank = '\x01';

// Characters the manual may use that DOS shows otherwise: typographic
// ones in their ASCII forms (every other character must be one of code
// page 437's, from the programs' own table).
struct Fallback {
    uint32_t code_point;
    const char* text;
};
constexpr Fallback fallbacks[] = {
    {0x00A0, " "},    {0x00D7, "x"},   {0x2013, "-"},  {0x2014, "--"},
    {0x2018, "'"},    {0x2019, "'"},   {0x201C, "\""}, {0x201D, "\""},
    {0x2022, "\xF9"}, {0x2026, "..."}, {0x2190, "<-"}, {0x2192, "->"},
};

class Converter {
  public:
    Converter(std::string_view markdown, std::string_view version, int width)
        : version_(version), width_(width) {
        split_lines(markdown);
    }

    TextResult run() {
        size_t i = 0;
        while (i < lines_.size()) {
            const std::string& line = lines_[i];
            if (is_blank(line)) {
                blank_pending_ = true;
                ++i;
            } else if (starts_with(line, "```")) {
                i = code_block(i);
            } else if (heading_level(line) > 0) {
                i = heading(i);
            } else if (line[0] == '|') {
                i = table(i);
            } else if (list_marker(line, nullptr, nullptr) > 0) {
                i = list_item(i);
            } else {
                i = paragraph(i);
            }
        }
        std::string text;
        for (const std::string& l : out_) {
            text += l;
            text += "\r\n";
        }
        return {text, errors_};
    }

  private:
    std::vector<std::string> lines_; // already in CP437
    std::vector<std::string> out_;
    std::vector<Problem> errors_;
    std::string version_;
    int width_;
    bool blank_pending_ = false;
    bool version_written_ = false;

    void error(size_t index, std::string message) {
        errors_.push_back({static_cast<int>(index + 1), std::move(message)});
    }

    static bool starts_with(const std::string& s, const char* prefix) {
        return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    }
    static bool is_blank(const std::string& s) {
        return s.find_first_not_of(' ') == std::string::npos;
    }
    static std::string trim(const std::string& s) {
        size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return "";
        size_t b = s.find_last_not_of(' ');
        return s.substr(a, b - a + 1);
    }

    // Decodes UTF-8 into CP437 line by line; anything DOS cannot show is
    // reported where it stands.
    void split_lines(std::string_view md) {
        std::string cur;
        size_t line_index = 0;
        for (size_t p = 0; p < md.size();) {
            unsigned char c = static_cast<unsigned char>(md[p]);
            if (c == '\n') {
                if (!cur.empty() && cur.back() == '\r') cur.pop_back();
                lines_.push_back(cur);
                cur.clear();
                ++line_index;
                ++p;
                continue;
            }
            if (c == '\t') {
                cur.append(4 - cur.size() % 4, ' ');
                ++p;
                continue;
            }
            if (c < 0x80) {
                if ((c < 0x20 && c != '\r') || c == 0x7F)
                    error(line_index, "control byte " + hex(c) + " in the text");
                else
                    cur += static_cast<char>(c);
                ++p;
                continue;
            }
            uint32_t cp = 0;
            const unsigned length =
                kvx::utf8_sequence(reinterpret_cast<const uint8_t*>(md.data()) + p,
                                   static_cast<unsigned>(std::min<size_t>(md.size() - p, 4)), cp);
            if (length == 0) {
                error(line_index, "byte " + hex(c) + " is not UTF-8");
                ++p;
                continue;
            }
            p += length;
            const Fallback* fallback = nullptr;
            for (const Fallback& f : fallbacks)
                if (f.code_point == cp) fallback = &f;
            const int byte = kvx::cp437_from_unicode(cp);
            if (fallback)
                cur += fallback->text;
            else if (byte >= 0x80)
                cur += static_cast<char>(byte);
            else
                error(line_index, "character U+" + hex(cp) + " has no code page 437 form");
        }
        if (!cur.empty()) {
            if (cur.back() == '\r') cur.pop_back();
            lines_.push_back(cur);
        }
    }

    static std::string hex(uint32_t v) {
        static const char digits[] = "0123456789ABCDEF";
        std::string s;
        do {
            s.insert(s.begin(), digits[v & 15]);
            v >>= 4;
        } while (v);
        if (s.size() < 2) s.insert(s.begin(), '0');
        return s;
    }

    static int heading_level(const std::string& s) {
        size_t n = 0;
        while (n < s.size() && s[n] == '#')
            ++n;
        return n > 0 && n <= 6 && n < s.size() && s[n] == ' ' ? static_cast<int>(n) : 0;
    }

    // "- ", "* " or "12. " after an indent; gives the marker's width and
    // the indent, or 0.
    static size_t list_marker(const std::string& s, size_t* indent, std::string* marker) {
        size_t a = s.find_first_not_of(' ');
        if (a == std::string::npos) return 0;
        size_t b = a;
        if (s[a] == '-' || s[a] == '*') {
            b = a + 1;
        } else {
            while (b < s.size() && s[b] >= '0' && s[b] <= '9')
                ++b;
            if (b == a || b - a > 3 || b >= s.size() || s[b] != '.') return 0;
            ++b;
        }
        if (b >= s.size() || s[b] != ' ') return 0;
        if (indent) *indent = a;
        if (marker) *marker = s.substr(a, b - a);
        return b + 1 - a;
    }

    bool starts_block(const std::string& s) const {
        return is_blank(s) || starts_with(s, "```") || heading_level(s) > 0 || s[0] == '|' ||
               list_marker(s, nullptr, nullptr) > 0;
    }

    // Inline Markdown to plain text: code spans keep their bytes (blanks
    // turned into hard blanks), bold marks go, links keep their text and
    // show an outside address in brackets, backslash escapes are undone.
    static std::string inline_text(const std::string& s) {
        std::string r;
        for (size_t i = 0; i < s.size();) {
            char c = s[i];
            if (c == '`') {
                size_t ticks = 0;
                while (i + ticks < s.size() && s[i + ticks] == '`')
                    ++ticks;
                std::string fence(ticks, '`');
                size_t end = s.find(fence, i + ticks);
                if (end == std::string::npos) {
                    r.append(fence);
                    i += ticks;
                    continue;
                }
                std::string code = s.substr(i + ticks, end - i - ticks);
                if (ticks > 1 && code.size() >= 2 && code.front() == ' ' && code.back() == ' ')
                    code = code.substr(1, code.size() - 2);
                for (char& k : code)
                    if (k == ' ') k = hard_blank;
                r += code;
                i = end + ticks;
            } else if (c == '\\' && i + 1 < s.size() && is_punct(s[i + 1])) {
                r += s[i + 1];
                i += 2;
            } else if (c == '*' && i + 1 < s.size() && s[i + 1] == '*') {
                i += 2;
            } else if (c == '[') {
                size_t close = s.find("](", i);
                size_t end = close == std::string::npos ? close : s.find(')', close);
                if (end == std::string::npos || s.find('[', i + 1) < close) {
                    r += c;
                    ++i;
                    continue;
                }
                r += inline_text(s.substr(i + 1, close - i - 1));
                std::string url = s.substr(close + 2, end - close - 2);
                if (starts_with(url, "http")) r += " (" + url + ")";
                i = end + 1;
            } else {
                r += c;
                ++i;
            }
        }
        return r;
    }

    static bool is_punct(char c) {
        return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
               (c >= '{' && c <= '~');
    }

    static std::string restore_blanks(std::string s) {
        std::replace(s.begin(), s.end(), hard_blank, ' ');
        return s;
    }

    // Fills words into lines of at most `width` columns.
    static std::vector<std::string> fill(const std::string& text, size_t width) {
        std::vector<std::string> lines;
        std::string cur;
        size_t p = 0;
        while (p < text.size()) {
            size_t q = text.find(' ', p);
            if (q == std::string::npos) q = text.size();
            std::string word = text.substr(p, q - p);
            p = q + 1;
            if (word.empty()) continue;
            if (!cur.empty() && cur.size() + 1 + word.size() > width) {
                lines.push_back(cur);
                cur.clear();
            }
            if (!cur.empty()) cur += ' ';
            cur += word;
        }
        if (!cur.empty() || lines.empty()) lines.push_back(cur);
        return lines;
    }

    void separate() {
        if (blank_pending_ && !out_.empty() && !out_.back().empty()) out_.emplace_back();
        blank_pending_ = false;
    }

    // Adds finished lines and checks them against the width.
    void emit(size_t source_index, const std::string& line) {
        std::string l = restore_blanks(line);
        while (!l.empty() && l.back() == ' ')
            l.pop_back();
        if (static_cast<int>(l.size()) > width_)
            error(source_index, "line of " + std::to_string(l.size()) + " columns (at most " +
                                    std::to_string(width_) + "): " + l.substr(0, 30) + "...");
        out_.push_back(l);
    }

    size_t code_block(size_t i) {
        separate();
        size_t j = i + 1;
        for (; j < lines_.size() && !starts_with(lines_[j], "```"); ++j)
            emit(j, "    " + lines_[j]);
        if (j == lines_.size()) error(i, "code block without its closing ```");
        blank_pending_ = true;
        return j + 1;
    }

    size_t heading(size_t i) {
        if (!out_.empty()) blank_pending_ = true;
        separate();
        int level = heading_level(lines_[i]);
        std::string text = restore_blanks(inline_text(trim(lines_[i].substr(level + 1))));
        // The title and the chapters are underlined with '=', sections with '-'.
        emit(i, text);
        if (level <= 3) emit(i, std::string(text.size(), level <= 2 ? '=' : '-'));
        if (level == 1 && !version_written_) {
            out_.emplace_back();
            emit(i, "Version " + version_);
            version_written_ = true;
        }
        blank_pending_ = true;
        return i + 1;
    }

    size_t paragraph(size_t i) {
        separate();
        std::string text = trim(lines_[i]);
        size_t j = i + 1;
        for (; j < lines_.size() && !starts_block(lines_[j]); ++j)
            text += " " + trim(lines_[j]);
        for (const std::string& l : fill(inline_text(text), width_))
            emit(i, l);
        return j;
    }

    size_t list_item(size_t i) {
        separate();
        size_t indent = 0;
        std::string marker;
        size_t marker_width = list_marker(lines_[i], &indent, &marker);
        std::string text = trim(lines_[i].substr(indent + marker_width));
        size_t j = i + 1;
        for (; j < lines_.size() && !starts_block(lines_[j]); ++j)
            text += " " + trim(lines_[j]);
        // Nested items (two or more blanks deeper) move in by four columns.
        size_t depth = indent / 2;
        std::string lead = std::string(2 + 4 * depth, ' ');
        std::string first = lead + marker + ' ';
        std::string next(first.size(), ' ');
        int room = width_ - static_cast<int>(first.size());
        if (room < 10) {
            error(i, "list nested too deep for the width");
            room = 10;
        }
        std::vector<std::string> filled = fill(inline_text(text), room);
        for (size_t k = 0; k < filled.size(); ++k)
            emit(i, (k == 0 ? first : next) + filled[k]);
        return j;
    }

    static std::vector<std::string> cells(const std::string& row) {
        std::vector<std::string> result;
        std::string cur;
        bool in_code = false;
        std::string s = trim(row);
        size_t begin = s.size() && s[0] == '|' ? 1 : 0;
        size_t end = s.size() && s.back() == '|' ? s.size() - 1 : s.size();
        for (size_t k = begin; k < end; ++k) {
            char c = s[k];
            if (c == '`') in_code = !in_code;
            if (c == '\\' && k + 1 < end && s[k + 1] == '|') {
                cur += '|';
                ++k;
            } else if (c == '|' && !in_code) {
                result.push_back(trim(cur));
                cur.clear();
            } else {
                cur += c;
            }
        }
        result.push_back(trim(cur));
        return result;
    }

    static bool is_rule_row(const std::vector<std::string>& row) {
        for (const std::string& c : row)
            if (c.empty() || c.find_first_not_of("-: ") != std::string::npos) return false;
        return true;
    }

    // A table in aligned columns; when it is too wide, the last column is
    // filled into the room left, under its own heading.
    size_t table(size_t i) {
        separate();
        std::vector<std::vector<std::string>> rows;
        bool has_header = false;
        size_t j = i;
        for (; j < lines_.size() && !lines_[j].empty() && lines_[j][0] == '|'; ++j) {
            std::vector<std::string> row = cells(lines_[j]);
            if (j == i + 1 && is_rule_row(row)) {
                has_header = true;
                continue;
            }
            for (std::string& c : row)
                c = inline_text(c);
            rows.push_back(row);
        }
        size_t columns = 0;
        for (const auto& r : rows)
            columns = std::max(columns, r.size());
        for (auto& r : rows)
            r.resize(columns);
        std::vector<size_t> widths(columns, 0);
        for (const auto& r : rows)
            for (size_t c = 0; c < columns; ++c)
                widths[c] = std::max(widths[c], r[c].size());
        const size_t lead = 2, gap = 2;
        size_t fixed = lead;
        for (size_t c = 0; c + 1 < columns; ++c)
            fixed += widths[c] + gap;
        size_t last = widths.empty() ? 0 : widths.back();
        if (fixed + last > static_cast<size_t>(width_)) {
            if (fixed + 8 > static_cast<size_t>(width_)) {
                error(i, "table too wide for " + std::to_string(width_) + " columns");
                return j;
            }
            last = width_ - fixed;
            widths.back() = last;
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::string> tail = fill(rows[r].back(), last);
            for (size_t k = 0; k < tail.size(); ++k) {
                std::string line(lead, ' ');
                for (size_t c = 0; c + 1 < columns; ++c) {
                    std::string cell = k == 0 ? rows[r][c] : "";
                    cell.resize(widths[c], ' ');
                    line += cell + std::string(gap, ' ');
                }
                emit(i + r, line + tail[k]);
            }
            if (r == 0 && has_header) {
                std::string line(lead, ' ');
                for (size_t c = 0; c < columns; ++c)
                    line += std::string(widths[c], '-') + (c + 1 < columns ? "  " : "");
                emit(i, line);
            }
        }
        return j;
    }
};

} // namespace

TextResult to_dos_text(std::string_view markdown, std::string_view version, int width) {
    return Converter(markdown, version, width).run();
}

} // namespace manual
