// The release archive writer: DOS names, DOS text, and archives that unzip
// to exactly what went in.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check_cli.hpp"
#include "sim_support.hpp"
#include "zip_archive.hpp"

namespace {

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

unsigned get16(const std::vector<uint8_t>& z, size_t at) {
    return z[at] | (z[at + 1] << 8);
}
uint32_t get32(const std::vector<uint8_t>& z, size_t at) {
    return get16(z, at) | (uint32_t(get16(z, at + 2)) << 16);
}

struct Unzipped {
    std::string name;
    unsigned method, time, date;
    std::vector<uint8_t> data;
};

// Reads the archive through its central directory, as an unzip tool does.
std::vector<Unzipped> unzip(const std::vector<uint8_t>& z) {
    std::vector<Unzipped> out;
    size_t end = z.size() - 22;
    EXPECT_EQ(get32(z, end), 0x06054B50u);
    unsigned count = get16(z, end + 10);
    size_t at = get32(z, end + 16);
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(get32(z, at), 0x02014B50u);
        Unzipped u;
        u.method = get16(z, at + 10);
        u.time = get16(z, at + 12);
        u.date = get16(z, at + 14);
        uint32_t crc = get32(z, at + 16), packed = get32(z, at + 20), size = get32(z, at + 24);
        unsigned name_len = get16(z, at + 28), extra = get16(z, at + 30),
                 comment = get16(z, at + 32);
        uint32_t local = get32(z, at + 42);
        u.name.assign(z.begin() + at + 46, z.begin() + at + 46 + name_len);
        EXPECT_EQ(get32(z, local), 0x04034B50u);
        EXPECT_EQ(std::string(z.begin() + local + 30, z.begin() + local + 30 + name_len), u.name);
        size_t body = local + 30 + name_len + get16(z, local + 28);
        u.data.resize(size);
        if (u.method == 0) {
            u.data.assign(z.begin() + body, z.begin() + body + packed);
        } else {
            z_stream zs{};
            inflateInit2(&zs, -15);
            zs.next_in = const_cast<Bytef*>(z.data() + body);
            zs.avail_in = packed;
            zs.next_out = u.data.data();
            zs.avail_out = size;
            EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END) << u.name;
            inflateEnd(&zs);
        }
        EXPECT_EQ(kvxzip::crc32_of(u.data), crc) << u.name;
        out.push_back(u);
        at += 46 + name_len + extra + comment;
    }
    return out;
}

TEST(ZipArchive, DosNames) {
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"KORVANIX.COM", true},   {"FILE_ID.DIZ", true},      {"APPINFO/KORVANIX.LSM", true},
        {"DOC/KORVANIX/X", true}, {"korvanix.com", false},    {"TOOLONGNAME.TXT", false},
        {"NAME.LONG", false},     {"A.B.C", false},           {"NAME.", false},
        {".DAT", false},          {"BIN//A.COM", false},      {"BIN\\A.COM", false},
        {"MY FILE.TXT", false},   {"KORVANIX-FD.ZIP", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvxzip::check_dos_name(c.name).empty(), c.ok)
            << c.name << ": " << kvxzip::check_dos_name(c.name);
}

TEST(ZipArchive, TextBecomesCodePage437WithCrLf) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},           // a missing last line end is added
        {"a\rb\r\n\r\n", "a\r\nb\r\n\r\n"}, // a lone CR too, empty lines kept
        {"caf\xC3\xA9 \xE2\x94\x80\xE2\x96\x88\n", "caf\x82 \xC4\xDB\r\n"},
        {"tab\there\n", "tab\there\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        int line = 0;
        std::string error;
        ASSERT_TRUE(kvxzip::to_dos_text(bytes(c.in), out, line, error)) << c.in << ": " << error;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.out) << c.in;
    }
}

TEST(ZipArchive, TextOutsideCodePage437IsRefusedWithItsLine) {
    const struct {
        const char* in;
        int line;
        const char* error;
    } cases[] = {
        {"ok\nsnow \xE2\x98\x83\n", 2, "U+2603 has no place in code page 437"},
        {"euro \xE2\x82\xAC", 1, "U+20AC has no place in code page 437"},
        {"a\n\nlatin-1 \xE9 byte\n", 3, "malformed UTF-8"},
        {"cut \xE2\x94", 1, "malformed UTF-8"},
        {"ctrl-z \x1A\n", 1, "U+001A has no place in code page 437"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        int line = 0;
        std::string error;
        EXPECT_FALSE(kvxzip::to_dos_text(bytes(c.in), out, line, error)) << c.in;
        EXPECT_EQ(line, c.line) << c.in;
        EXPECT_EQ(error, c.error) << c.in;
    }
}

TEST(ZipArchive, DosTextIsCheckedAsItIs) {
    const struct {
        const char* in;
        int line;
        const char* error; // nullptr: accepted
    } cases[] = {
        {"one\r\n\x82\xC4 two\r\n\f\r\n", 0, nullptr},
        {"one\r\ntwo\n", 2, "a LF without a CR before it"},
        {"one\rtwo\r\n", 1, "a CR without its LF"},
        {"one\r\ntwo", 2, "the last line has no CR LF"},
        {"", 1, "the last line has no CR LF"},
        {"a\r\nb\r\n\x1A", 3, "control byte 1Ah"},
    };
    for (const auto& c : cases) {
        int line = 0;
        std::string error;
        const bool ok = kvxzip::check_dos_text(bytes(c.in), line, error);
        EXPECT_EQ(ok, c.error == nullptr) << c.in;
        if (c.error) {
            EXPECT_EQ(line, c.line) << c.in;
            EXPECT_EQ(error, c.error) << c.in;
        }
    }
}

TEST(ZipArchive, DosTimes) {
    kvxzip::DosTime t;
    ASSERT_TRUE(kvxzip::parse_dos_time("2026-12-12", t));
    EXPECT_EQ(t.year * 10000 + t.month * 100 + t.day, 20261212);
    ASSERT_TRUE(kvxzip::parse_dos_time("2001-02-03 04:05:06", t));
    EXPECT_EQ(t.hour * 10000 + t.minute * 100 + t.second, 40506);
    for (const char* bad : {"1979-12-31", "2108-01-01", "2026-13-01", "2026-12-12 24:00",
                            "2026-12-1", "soon", "2026-12-12x", "2026-12-12 10:00:00x"})
        EXPECT_FALSE(kvxzip::parse_dos_time(bad, t)) << bad;
}

TEST(ZipArchive, UnzipsToWhatWentInInOrderWithOneTimeStamp) {
    std::vector<uint8_t> big(5000, 'A');
    std::vector<uint8_t> noise;
    for (int i = 0; i < 300; ++i)
        noise.push_back(static_cast<uint8_t>(i * 7919 >> 3));
    std::vector<kvxzip::Entry> entries = {
        {"MENU.DAT", bytes("Title\r\n")}, {"BIN/BIG.COM", big}, {"A.BIN", noise}, {"EMPTY", {}}};
    kvxzip::DosTime t;
    ASSERT_TRUE(kvxzip::parse_dos_time("2026-12-12 13:14:16", t));
    std::vector<uint8_t> zip = kvxzip::build_zip(entries, t);
    std::vector<Unzipped> got = unzip(zip);
    ASSERT_EQ(got.size(), entries.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, entries[i].name);
        EXPECT_EQ(got[i].data, entries[i].data) << got[i].name;
        EXPECT_EQ(got[i].date, (46u << 9) | (12u << 5) | 12u) << got[i].name;
        EXPECT_EQ(got[i].time, (13u << 11) | (14u << 5) | 8u) << got[i].name;
    }
    EXPECT_EQ(got[1].method, 8u) << "a compressible file is deflated";
    EXPECT_LT(zip.size(), 1000u);
}

} // namespace

// The sample menus of both built archives, as a user unpacks them, pass
// the checker under --strict (switches between them included).
TEST(ReleaseArchives, SampleMenusPassStrictCheck) {
    for (const char* archive : {"KORVANIX.ZIP", "KORVANIX-FD.ZIP"}) {
        const std::string path = std::string(KVX_BINARY_DIR) + "/release/" + archive;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) GTEST_SKIP() << path << " is not built (cmake --build build --target release)";
        std::vector<uint8_t> z;
        for (int c; (c = std::fgetc(f)) != EOF;)
            z.push_back(uint8_t(c));
        std::fclose(f);
        simtest::TempDir dir;
        int menus = 0;
        for (const Unzipped& u : unzip(z)) {
            const std::filesystem::path out = dir.root() / u.name;
            std::filesystem::create_directories(out.parent_path());
            std::ofstream(out, std::ios::binary)
                .write(reinterpret_cast<const char*>(u.data.data()),
                       std::streamsize(u.data.size()));
        }
        for (const Unzipped& u : unzip(z)) {
            if (u.name.size() < 4 || u.name.compare(u.name.size() - 4, 4, ".DAT") != 0) continue;
            ++menus;
            const std::string menu = (dir.root() / u.name).string();
            std::vector<const char*> argv = {"korvanix-check", "--strict", menu.c_str()};
            std::FILE* report = std::tmpfile();
            const int status = kvxtool::run_check(3, argv.data(), report, report);
            std::rewind(report);
            std::string text;
            for (int c; (c = std::fgetc(report)) != EOF;)
                text += char(c);
            std::fclose(report);
            EXPECT_EQ(status, 0) << archive << ": " << text;
        }
        EXPECT_GE(menus, 2) << archive;
    }
}
