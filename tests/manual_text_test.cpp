// The DOS text form of the manual: what TYPE and EDIT need from it, and the
// Markdown conversion behind it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "manual_format.hpp"
#include "sim_support.hpp"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits CR LF text into lines; a lone CR or LF fails the test.
std::vector<std::string> dos_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(cur);
            cur.clear();
            ++i;
        } else {
            EXPECT_NE(c, '\r') << "lone CR after line " << lines.size();
            EXPECT_NE(c, '\n') << "lone LF after line " << lines.size();
            cur += c;
        }
    }
    EXPECT_TRUE(cur.empty()) << "the last line has no CR LF";
    return lines;
}

TEST(ManualText, GeneratedFileReadsWellOnDos) {
    std::string text = read_file(KVX_BINARY_DIR "/doc/KORVANIX.TXT");
    ASSERT_FALSE(text.empty()) << "build/doc/KORVANIX.TXT is missing";
    std::vector<std::string> lines = dos_lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        EXPECT_LE(lines[n].size(), 80u) << "line " << n + 1 << ": " << lines[n];
        for (unsigned char c : lines[n])
            EXPECT_TRUE((c >= 0x20 && c < 0x7F) || (c >= 0x80 && c < 0xFF))
                << "byte " << int(c) << " in line " << n + 1;
    }
    EXPECT_NE(text.find("Version " KVX_VERSION "\r\n"), std::string::npos);
    // The facts a DOS user cannot find anywhere else.
    for (const char* fact :
         {"153,616", "Korvanix needs a 386 or later.", "Korvanix needs a VGA display.",
          "Korvanix needs DOS 3.0 or later.", "/SKIP.TITLE", "/NoWriteDir", "/WINDOWS",
          "KVXCHECK [/STRICT]", "korvanix-check [--strict]", "SET TEMP=C:\\TEMP", "MenuDir"})
        EXPECT_NE(text.find(fact), std::string::npos) << fact;
}

TEST(ManualText, ConvertsTheMarkdownItUses) {
    struct Case {
        const char* name;
        std::string markdown;
        int width;
        std::string expected;
    };
    const Case cases[] = {
        {"title gets the version", "# Title\n\nText.\n", 40,
         "Title\r\n=====\r\n\r\nVersion 9.8.7\r\n\r\nText.\r\n"},
        {"paragraph refilled, CR LF source", "one two\r\nthree four five\r\n", 14,
         "one two three\r\nfour five\r\n"},
        {"inline code never split", "aa `KORVANIX /N3` bb\n", 14, "aa\r\nKORVANIX /N3\r\nbb\r\n"},
        {"escapes, bold and links", "**Bold** C:\\\\X \\* [here](#x) [web](http://a.b)\n", 60,
         "Bold C:\\X * here web (http://a.b)\r\n"},
        {"list item hangs under its text", "- alpha beta gamma\n", 14,
         "  - alpha beta\r\n    gamma\r\n"},
        {"code kept as written, indented", "```\nA  B\n```\n", 40, "    A  B\r\n"},
        {"table: last column filled under its heading",
         "| K | V |\n|---|---|\n| a | bb cc dd ee |\n", 13,
         "  K  V\r\n  -  --------\r\n  a  bb cc dd\r\n     ee\r\n"},
        {"letters as code page 437", "caf\xC3\xA9 \xE2\x80\x93 \xC3\xBC\n", 40,
         "caf\x82 - \x81\r\n"},
    };
    for (const Case& c : cases) {
        manual::TextResult r = manual::to_dos_text(c.markdown, "9.8.7", c.width);
        EXPECT_TRUE(r.errors.empty()) << c.name << ": " << r.errors[0].message;
        EXPECT_EQ(r.text, c.expected) << c.name;
    }
}

TEST(ManualText, ReportsWhatDosCannotShow) {
    struct Case {
        const char* name;
        std::string markdown;
        int line;
    };
    const Case cases[] = {
        {"character outside code page 437", "ok\nsnow \xE2\x98\x83\n", 2},
        {"broken UTF-8", "ok\n\nbad \xC3\n", 3},
        {"control byte", "a\x07\n", 1},
        {"code line too long", "x\n```\n" + std::string(80, 'c') + "\n```\n", 3},
        {"unclosed code block", "```\nabc\n", 1},
        {"table too wide", "| " + std::string(76, 'a') + " | b |\n", 1},
    };
    for (const Case& c : cases) {
        manual::TextResult r = manual::to_dos_text(c.markdown, "1", 78);
        ASSERT_FALSE(r.errors.empty()) << c.name;
        EXPECT_EQ(r.errors[0].line, c.line) << c.name;
    }
}

} // namespace

namespace {

// The tool as the build runs it: findings in the compilers' form, exit
// status 0/1/2, and no output file unless the whole text was written.
TEST(ManualText, ToolReportsAndWritesAllOrNothing) {
    simtest::TempDir dir;
    dir.write("good.md", "# T\n\nfine\n");
    dir.write("bad.md", "# T\n\nsnow \xE2\x98\x83\n");
    const std::string tool = KVX_BINARY_DIR "/manual-text";
    auto run = [&](const std::string& args) {
        std::string command = tool + " " + args + " 2>" + dir.at("err.txt");
        int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(dir.at("bad.md") + " " + dir.at("out.txt")), 1);
    EXPECT_EQ(dir.read("err.txt"),
              dir.at("bad.md") + ":3: error: character U+2603 has no code page 437 form\n");
    EXPECT_FALSE(dir.exists("out.txt"));
    EXPECT_EQ(run(dir.at("missing.md") + " " + dir.at("out.txt")), 2);
    EXPECT_EQ(run(dir.at("good.md")), 2);
    EXPECT_FALSE(dir.exists("out.txt"));
    EXPECT_EQ(run(dir.at("good.md") + " " + dir.at("out.txt")), 0);
    EXPECT_EQ(dir.read("out.txt"), "T\r\n=\r\n\r\nVersion " KVX_VERSION "\r\n\r\nfine\r\n");
    EXPECT_FALSE(dir.exists("out.txt.new"));
}

} // namespace
