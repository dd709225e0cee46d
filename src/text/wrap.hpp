// Messages laid out for an 80-column DOS screen: DOS wraps a line that
// reaches the edge wherever it is, mid-word, so the programs break their
// lines themselves, at blanks, and indent the lines that continue one.
#pragma once

namespace kvx {

// Characters a line may take: one fewer than the screen's 80, since a
// character in the last column moves the cursor down by itself and the
// line end would add an empty line.
constexpr unsigned wrap_width = 79;
// Blanks in front of every line after the first.
constexpr unsigned wrap_indent = 2;

// The next line of text[0..n): it shows text[0..length) and the one after
// it starts at text[next] (the blank the break took is skipped). width is
// what the line may hold. A word longer than width (a long path) is kept
// whole on a line of its own.
struct WrappedLine {
    unsigned length;
    unsigned next;
};
// Inline, as the DOS backends' reports use it without the text library.
[[nodiscard]] inline WrappedLine wrap_line(const char* text, unsigned n, unsigned width) {
    if (n <= width) return {n, n};
    // The last blank that leaves the line within width; the break takes it.
    for (unsigned i = width + 1; i-- > 1;)
        if (text[i] == ' ') return {i, i + 1};
    // No blank in reach: the first word goes whole onto this line.
    unsigned end = 0;
    while (end < n && text[end] != ' ')
        ++end;
    return {end, end < n ? end + 1 : end};
}

// Writes text[0..n) through write, line by line: each piece as one call,
// each line end ("\r\n") as another. A CR LF in text ends a line and the
// next starts unindented; a line wrapped here continues indented.
template <class Write> void write_wrapped(const char* text, unsigned n, Write write) {
    static const char indent[] = "  ";
    static_assert(sizeof indent - 1 == wrap_indent, "the indent's blanks");
    for (;;) {
        unsigned line_end = 0;
        while (line_end < n && text[line_end] != '\r' && text[line_end] != '\n')
            ++line_end;
        const char* rest = text;
        unsigned left = line_end;
        bool first = true;
        do {
            const WrappedLine line =
                wrap_line(rest, left, first ? wrap_width : wrap_width - wrap_indent);
            if (!first) write(indent, wrap_indent);
            write(rest, line.length);
            write("\r\n", 2u);
            rest += line.next;
            left -= line.next;
            first = false;
        } while (left > 0);
        if (line_end == n) return;
        unsigned skip = line_end + 1;
        if (text[line_end] == '\r' && skip < n && text[skip] == '\n') ++skip;
        if (skip == n) return; // a closing line end adds no empty line
        text += skip;
        n -= skip;
    }
}

} // namespace kvx
