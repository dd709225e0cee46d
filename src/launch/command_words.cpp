#include "launch/command_words.hpp"

#include "launch/launch.hpp"

namespace kvx {

// a umlaut, o umlaut, u umlaut, e acute, n tilde, a ring, c cedilla.
const char accented_lower[] = "\x84\x94\x81\x82\xA4\x86\x87";
const char accented_upper[] = "\x8E\x99\x9A\x90\xA5\x8F\x80";

char upper_case(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - ('a' - 'A'));
    if (static_cast<uint8_t>(c) < 0x80) return c; // the accented letters are all above
    for (unsigned i = 0; i < sizeof accented_lower - 1; ++i)
        if (c == accented_lower[i]) return accented_upper[i];
    return c;
}

unsigned split_words(const TextRef& s, unsigned length, char parse, WordSink sink, void* context) {
    unsigned words = 0;
    unsigned p = 0;
    while (p < length) {
        unsigned begin = p;
        while (p < length && s[p] != parse)
            ++p;
        unsigned end = p;
        while (begin < end && s[begin] == ' ')
            ++begin;
        while (end > begin && s[end - 1] == ' ')
            --end;
        sink(context, s, begin, end - begin);
        ++words;
        ++p; // past the separator
    }
    return words;
}

namespace {

struct TableFill {
    WordString* arg;
    unsigned next; // 1-based entry the next word goes into
};

void trim_blanks(WordString& w) {
    unsigned first = 0;
    while (first < w.len && w.data[first] == ' ')
        ++first;
    unsigned last = w.len;
    while (last > first && w.data[last - 1] == ' ')
        --last;
    if (first > 0) {
        for (unsigned i = first; i < last; ++i)
            w.data[i - first] = w.data[i];
    }
    w.truncate(last - first);
}

void store_word(void* context, const TextRef& text, unsigned begin, unsigned n) {
    TableFill& fill = *static_cast<TableFill*>(context);
    if (fill.next <= static_cast<unsigned>(max_words)) {
        WordString& w = fill.arg[fill.next];
        // Appended to what the entry holds, then the whole entry is trimmed
        // and upper-cased, as the callers' tables may not start empty.
        for (unsigned i = 0; i < n; ++i)
            w.push(text[begin + i]);
        trim_blanks(w);
        for (unsigned i = 0; i < w.len; ++i)
            w.data[i] = upper_case(w.data[i]);
    }
    ++fill.next;
}

} // namespace

void getcommands(const char* s, unsigned length, WordString arg[], int16_t& num_arg, char parse,
                 int16_t* count_all) {
    if (length == 0) {
        if (count_all) *count_all = 0;
        return;
    }
    TableFill fill{arg, 1};
    const unsigned words = split_words(near_text(s), length, parse, store_word, &fill);
    num_arg = static_cast<int16_t>(words < static_cast<unsigned>(max_words) ? words : max_words);
    if (count_all) *count_all = static_cast<int16_t>(words < 32767u ? words : 32767u);
}

} // namespace kvx
