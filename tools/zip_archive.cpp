/*
 * Builds a ZIP archive in memory and provides the checks meant for its inputs: DOS 8.3 names,
 * UTF-8 text converted to code page 437 with CR LF, data that must already be DOS text, and a date
 * parsed into DOS time fields. build_zip deflates each entry and keeps the result only when it is
 * smaller. It writes each local header and body to the output while gathering the central
 * directory records in a second buffer, then appends that directory and the end record. One
 * DosTime stamps every entry, so the same entries give the same bytes.
 */
#include "zip_archive.hpp"

#include <zlib.h>

#include "text/cp437.hpp"

#include <cstdio>
#include <cstring>

namespace kvxzip {
namespace {

// Only upper-case letters, digits and the listed punctuation pass; lower-case letters, spaces and
// '.' do not.
bool valid_name_char(char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Little-endian, as ZIP fields are stored; only the low 16 bits of v are kept, so 0x1234 becomes
// the bytes 34 12.
void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> deflate_raw(const std::vector<uint8_t>& data) {
    z_stream zs{};
    // Raw deflate (negative window bits), the form a ZIP entry holds.
    if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call can end the
    // stream; an empty result tells build_zip to store instead.
    std::vector<uint8_t> out(deflateBound(&zs, data.size()) + 16);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return {};
    return out;
}

} // namespace

// n counts the fields sscanf filled. 3 is a date only, 5 adds HH:MM and 6 adds seconds. 4 (an hour
// with no minute) and 7 (a character after the seconds) are refused.
bool parse_dos_time(const std::string& text, DosTime& t) {
    // Fields that are not read keep the DosTime defaults, so a date alone means midnight; t
    // changes only on success.
    DosTime r;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &r.year, &r.month, &r.day,
                        &r.hour, &r.minute, &r.second, &tail);
    if (!(n == 3 || n == 5 || n == 6)) return false;
    // Only a date-only text of exactly 10 characters passes, so "YYYY-MM-DDx" is refused.
    if (n == 3 && text.size() != 10) return false;
    if (r.year < 1980 || r.year > 2107 || r.month < 1 || r.month > 12 || r.day < 1 || r.day > 31 ||
        r.hour > 23 || r.minute > 59 || r.second > 59 || r.hour < 0 || r.minute < 0 || r.second < 0)
        return false;
    t = r;
    return true;
}

// Each '/'-separated part is checked on its own. An empty part from a leading, trailing or doubled
// '/' fails the base check. "DOCS/READ.ME" passes; "README.TEXT" fails on the extension.
std::string check_dos_name(const std::string& name) {
    if (name.empty()) return "empty name";
    size_t start = 0;
    for (;;) {
        size_t end = name.find('/', start);
        std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t dot = part.find('.');
        std::string base = part.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1);
        if (base.empty() || base.size() > 8)
            return "\"" + part + "\" needs a name of 1 to 8 characters";
        // A second dot ("A..B" gives ext ".B") and a trailing dot ("NAME.") are both refused.
        if (ext.size() > 3 || ext.find('.') != std::string::npos ||
            (dot != std::string::npos && ext.empty()))
            return "\"" + part + "\" needs an extension of 1 to 3 characters after one dot";
        for (char c : base + ext)
            if (!valid_name_char(c))
                return "\"" + part +
                       "\" has a character that is not an upper-case DOS name character";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// line counts input lines for error_line. A CR LF pair counts as one break, and a lone CR or LF
// counts as one, so "a\r\rb" gives two CR LF.
bool to_dos_text(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, int& error_line,
                 std::string& error) {
    out.clear();
    int line = 1;
    size_t i = 0;
    while (i < in.size()) {
        uint8_t b = in[i];
        if (b == '\r' || b == '\n') {
            out.push_back('\r');
            out.push_back('\n');
            i += (b == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ? 2 : 1;
            ++line;
            continue;
        }
        uint32_t code = b;
        unsigned len = 1;
        if (b >= 0x80) {
            len = kvx::utf8_sequence(&in[i], static_cast<unsigned>(in.size() - i), code);
            if (len == 0) {
                error_line = line;
                error = "malformed UTF-8";
                return false;
            }
        }
        // Tab is written as byte 9 without a lookup; any negative result from the table means no
        // code page 437 byte exists.
        const int dos = code == '\t' ? '\t' : kvx::cp437_from_unicode(code);
        if (dos < 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "U+%04X has no place in code page 437", code);
            error_line = line;
            error = buf;
            return false;
        }
        out.push_back(static_cast<uint8_t>(dos));
        i += len;
    }
    // Text that already ends with a break gets no second one; empty input becomes a single CR LF.
    if (out.size() < 2 || out[out.size() - 2] != '\r' || out.back() != '\n') {
        out.push_back('\r');
        out.push_back('\n');
    }
    return true;
}

// Bytes from 20h up are not inspected; below that only tab and form feed pass, so a Ctrl-Z (1Ah)
// is refused.
bool check_dos_text(const std::vector<uint8_t>& data, int& error_line, std::string& error) {
    int line = 1;
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t b = data[i];
        if (b == '\r') {
            if (i + 1 >= data.size() || data[i + 1] != '\n') {
                error_line = line;
                error = "a CR without its LF";
                return false;
            }
            ++i;
            ++line;
        } else if (b == '\n') {
            error_line = line;
            error = "a LF without a CR before it";
            return false;
        } else if (b < 0x20 && b != '\t' && b != '\f') {
            char buf[48];
            std::snprintf(buf, sizeof buf, "control byte %02Xh", b);
            error_line = line;
            error = buf;
            return false;
        }
    }
    if (data.size() < 2 || data[data.size() - 2] != '\r' || data.back() != '\n') {
        error_line = line;
        error = "the last line has no CR LF";
        return false;
    }
    return true;
}

uint32_t crc32_of(const std::vector<uint8_t>& data) {
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

std::vector<uint8_t> build_zip(const std::vector<Entry>& entries, const DosTime& t) {
    // Hour goes in bits 11-15, minute in bits 5-10 and seconds/2 in bits 0-4: 13:45:31 gives
    // 26624+1440+15 = 28079. The date puts year-1980 in bits 9-15, so 2107 is the top year.
    const unsigned dos_time = (t.hour << 11) | (t.minute << 5) | (t.second / 2);
    const unsigned dos_date = ((t.year - 1980) << 9) | (t.month << 5) | t.day;
    std::vector<uint8_t> out, central;
    for (const Entry& e : entries) {
        std::vector<uint8_t> packed = deflate_raw(e.data);
        // Stored entries (method 0) keep their original bytes, so their compressed and
        // uncompressed sizes match.
        const bool deflated = !packed.empty() && packed.size() < e.data.size();
        const std::vector<uint8_t>& body = deflated ? packed : e.data;
        const uint32_t crc = crc32_of(e.data);
        // The entry's local header offset, written into its central record; all offsets and sizes
        // are 32-bit.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        // Both headers are built from the same captured values, so the method, time, CRC and sizes
        // in the local header and the central record always agree.
        auto header = [&](std::vector<uint8_t>& h, bool is_central) {
            put32(h, is_central ? 0x02014B50 : 0x04034B50);
            if (is_central) put16(h, 20); // made by: MS-DOS, 2.0
            put16(h, 20);                 // needed to extract: 2.0
            put16(h, 0);                  // flags
            put16(h, deflated ? 8 : 0);
            put16(h, dos_time);
            put16(h, dos_date);
            put32(h, crc);
            put32(h, static_cast<uint32_t>(body.size()));
            put32(h, static_cast<uint32_t>(e.data.size()));
            put16(h, static_cast<unsigned>(e.name.size()));
            put16(h, 0); // no extra field
            if (is_central) {
                put16(h, 0);    // comment
                put16(h, 0);    // disk
                put16(h, 0);    // internal attributes
                put32(h, 0x20); // DOS archive attribute
                put32(h, offset);
            }
            h.insert(h.end(), e.name.begin(), e.name.end());
        };
        header(out, false);
        out.insert(out.end(), body.begin(), body.end());
        header(central, true);
    }
    const uint32_t central_at = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    // End of central directory: disk numbers 0, the entry count for this disk and in total, then
    // the directory size and offset, and a comment length of 0.
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_at);
    put16(out, 0);
    return out;
}

} // namespace kvxzip
