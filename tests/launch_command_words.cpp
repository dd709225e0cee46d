// The word splitter and the upper-case conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/command_words.hpp"
#include "launch/launch.hpp"

namespace {

struct Split {
    int16_t num = -1;
    int16_t all = -1;
    std::vector<std::string> words; // entries 1..10
};

Split split(const std::string& s, char parse) {
    kvx::WordString arg[kvx::max_words + 1];
    Split r;
    kvx::getcommands(s.data(), static_cast<unsigned>(s.size()), arg, r.num, parse, &r.all);
    for (int i = 1; i <= kvx::max_words; ++i)
        r.words.push_back(arg[i].c_str());
    return r;
}

std::vector<std::string> first(const Split& r, int n) {
    return std::vector<std::string>(r.words.begin(), r.words.begin() + n);
}

TEST(GetCommands, SplitsTrimsAndUpperCases) {
    struct {
        const char* field;
        char parse;
        std::vector<std::string> words;
    } cases[] = {
        {"cd \\games^play ", '^', {"CD \\GAMES", "PLAY"}},
        {"cd \\edit^edit.exe ", '^', {"CD \\EDIT", "EDIT.EXE"}},
        {"dir^ ", '^', {"DIR", ""}},   // trailing separator plus the load blank
        {"dir^", '^', {"DIR"}},        // a separator at the very end adds nothing
        {"^play ", '^', {"", "PLAY"}}, // empty first word
        {"cd \\x^a", '^', {"CD \\X", "A"}},
        {"a^^b", '^', {"A", "", "B"}},
        {"   x  ^  y  ", '^', {"X", "Y"}},
        {"\tx ", '^', {"\tX"}},        // only code 32 is trimmed
        {"A  B", ' ', {"A", "", "B"}}, // runs of blanks give empty words
        {"games.dat /skip.title", ' ', {"GAMES.DAT", "/SKIP.TITLE"}},
        {" ", '^', {""}},
    };
    for (const auto& c : cases) {
        const Split r = split(c.field, c.parse);
        const int n = static_cast<int>(c.words.size());
        EXPECT_EQ(r.num, n) << c.field;
        EXPECT_EQ(r.all, n) << c.field;
        EXPECT_EQ(first(r, n), c.words) << c.field;
        for (int i = n; i < kvx::max_words; ++i)
            EXPECT_EQ(r.words[i], "") << c.field;
    }
}

TEST(GetCommands, EmptyStringLeavesCountAlone) {
    kvx::WordString arg[kvx::max_words + 1];
    int16_t num = 7;
    kvx::getcommands("", 0, arg, num, '^');
    EXPECT_EQ(num, 7);
    EXPECT_TRUE(arg[1].empty());
}

TEST(GetCommands, MoreThanTenWordsKeepsTheFirstTenAndCountsAll) {
    const Split r = split("a^b^c^d^e^f^g^h^i^j^k^l", '^');
    EXPECT_EQ(r.num, 10);
    EXPECT_EQ(r.all, 12);
    EXPECT_EQ(r.words.front(), "A");
    EXPECT_EQ(r.words.back(), "J");
}

TEST(SplitWords, StreamsEveryWordPastTheTable) {
    std::vector<std::string> seen;
    const std::string s = "1^2^3^4^5^6^7^8^9^10^11^ 12 ";
    const unsigned n = kvx::split_words(
        kvx::near_text(s.data()), static_cast<unsigned>(s.size()), '^',
        [](void* ctx, const kvx::TextRef& text, unsigned begin, unsigned len) {
            std::string word;
            for (unsigned i = 0; i < len; ++i)
                word += text[begin + i];
            static_cast<std::vector<std::string>*>(ctx)->push_back(word);
        },
        &seen);
    EXPECT_EQ(n, 12u);
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen[10], "11");
    EXPECT_EQ(seen[11], "12"); // trimmed
}

TEST(UpperCase, LettersAndSevenCodePageLetters) {
    std::vector<int> expected(256);
    for (int c = 0; c < 256; ++c)
        expected[c] = c;
    for (int c = 'a'; c <= 'z'; ++c)
        expected[c] = c - 32;
    const int from[] = {0x84, 0x94, 0x81, 0x82, 0xA4, 0x86, 0x87};
    const int to[] = {0x8E, 0x99, 0x9A, 0x90, 0xA5, 0x8F, 0x80};
    for (int i = 0; i < 7; ++i)
        expected[from[i]] = to[i];
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(static_cast<unsigned char>(kvx::upper_case(static_cast<char>(c))), expected[c])
            << "byte " << c;
    }
}

} // namespace
