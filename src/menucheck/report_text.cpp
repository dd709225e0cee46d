#include "menucheck/report_text.hpp"

#include <cstring>

#include "text/cp437.hpp"
#include "text/numbers.hpp"

namespace kvx {

namespace {

const char* severity_name(Severity s) {
    return s == Severity::error ? "error" : s == Severity::warning ? "warning" : "note";
}

} // namespace

// Quotes, backslashes and control characters escaped; the bytes pass
// through otherwise.
std::string json_string(const std::string& s) {
    std::string j = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            j += '\\';
            j += static_cast<char>(c);
        } else if (c == '\n') {
            j += "\\n";
        } else if (c == '\t') {
            j += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char escape[] = "\\u0000";
            hex_digits(c, 2, escape + 4);
            j += escape;
        } else {
            j += static_cast<char>(c);
        }
    }
    return j + "\"";
}

std::string to_utf8(const char* text) {
    std::string s;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        uint8_t bytes[4];
        s.append(reinterpret_cast<const char*>(bytes), utf8_encode(cp437_glyph(*p), bytes));
    }
    return s;
}

std::string replacement_character(unsigned char) {
    return "\xEF\xBF\xBD";
}

std::string host_name_utf8(const char* name, ByteDecoder decode) {
    std::string s;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    const unsigned n = static_cast<unsigned>(std::strlen(name));
    for (unsigned i = 0; i < n;) {
        uint32_t code = 0;
        if (p[i] < 0x80) {
            s += static_cast<char>(p[i++]);
        } else if (const unsigned length = utf8_sequence(p + i, n - i, code)) {
            s.append(name + i, length);
            i += length;
        } else {
            s += decode(p[i++]);
        }
    }
    return s;
}

std::string finding_json(const Finding& f, ByteDecoder decode) {
    return "{\"file\":" + json_string(host_name_utf8(f.file, decode)) +
           ",\"line\":" + std::to_string(f.line) + ",\"severity\":\"" + severity_name(f.severity) +
           "\",\"message\":" + json_string(to_utf8(f.text)) + "}";
}

std::string summary_json(const MenuSummary& s, ByteDecoder decode) {
    return "{\"file\":" + json_string(host_name_utf8(s.file, decode)) +
           ",\"stop_error\":" + std::to_string(s.stop_error) +
           ",\"items\":" + std::to_string(s.items) + ",\"columns\":" + std::to_string(s.columns) +
           ",\"rows\":" + std::to_string(s.rows) +
           ",\"launchable\":" + std::to_string(s.launchable) +
           ",\"switches\":" + std::to_string(s.switches) + "}";
}

std::string report_json(const std::vector<std::string>& findings,
                        const std::vector<std::string>& menus, int status) {
    std::string j = "{\"findings\":[";
    for (size_t i = 0; i < findings.size(); ++i)
        j += (i ? ",\n  " : "\n  ") + findings[i];
    j += "],\n\"menus\":[";
    for (size_t i = 0; i < menus.size(); ++i)
        j += (i ? ",\n  " : "\n  ") + menus[i];
    j += "],\n\"status\":" + std::to_string(status) + "}\n";
    return j;
}

} // namespace kvx
