// Messages for the DOS screen broken at blanks within 79 columns, later
// lines indented, a word too long for any line kept whole.
#include <gtest/gtest.h>

#include <string>

#include "text/wrap.hpp"

namespace {

std::string wrapped(const std::string& text) {
    std::string out;
    kvx::write_wrapped(text.data(), unsigned(text.size()),
                       [&out](const char* piece, unsigned n) { out.append(piece, n); });
    return out;
}

TEST(TextWrap, BreaksAtBlanksWithinTheScreen) {
    const std::string word9 = "abcdefgh "; // 9 columns with its blank
    std::string eight_words;               // 71 columns, then "abcdefgh"
    for (int i = 0; i < 8; ++i)
        eight_words += word9;
    const std::string path(90, 'P');
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"short", "Korvanix error 53: x", "Korvanix error 53: x\r\n"},
        {"empty", "", "\r\n"},
        {"exactly 79", std::string(79, 'x'), std::string(79, 'x') + "\r\n"},
        // 80 characters would reach the last column: the break comes before.
        {"80 breaks", eight_words + "abcdefghi", eight_words.substr(0, 71) + "\r\n  abcdefghi\r\n"},
        {"blank at column 80", std::string(79, 'x') + " y", std::string(79, 'x') + "\r\n  y\r\n"},
        {"long path alone", "file: " + path + " end", "file:\r\n  " + path + "\r\n  end\r\n"},
        {"long first word", path, path + "\r\n"},
        {"hard line ends", "one\r\ntwo\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapped(c.text), c.expected) << c.label;
}

TEST(TextWrap, EveryLineFitsAndNoWordIsCut) {
    std::string text = "C:\\MENU\\GAMES.DAT:5: warning:";
    for (int i = 0; i < 60; ++i)
        text += " word" + std::to_string(i * 7919 % 1000);
    const std::string out = wrapped(text);
    std::string joined;
    size_t start = 0;
    for (size_t end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = out.substr(start, end - start);
        EXPECT_LE(line.size(), kvx::wrap_width) << line;
        if (start == 0) {
            joined = line;
        } else {
            ASSERT_EQ(line.substr(0, 2), "  ") << line;
            joined += " " + line.substr(2);
        }
    }
    EXPECT_EQ(start, out.size());
    EXPECT_EQ(joined, text);
}

} // namespace
