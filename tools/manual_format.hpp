// Turns the manual's Markdown into a DOS text file: code page 437, CR LF,
// short lines that TYPE shows without wrapping and EDIT opens as they are.
// Only the Markdown the manual uses is understood: headings, paragraphs,
// lists, pipe tables, fenced code, inline code, bold and links.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace manual {

struct Problem {
    int line; // in the Markdown, from 1
    std::string message;
};

struct TextResult {
    std::string text; // CP437 bytes, CR LF line ends
    std::vector<Problem> errors;
};

// Lines of the result are at most `width` columns (80 is the screen; 78
// leaves TYPE a column to spare). The version follows the first heading.
TextResult to_dos_text(std::string_view markdown, std::string_view version, int width = 78);

} // namespace manual
