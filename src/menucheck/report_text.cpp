#include "menucheck/report_text.hpp"

#include "text/cp437.hpp"

namespace kvx {

namespace {

const char* severity_name(Severity s) {
    return s == Severity::error ? "error" : s == Severity::warning ? "warning" : "note";
}

} // namespace

// File names and messages are quoted as they are: the bytes pass through,
// but for the control characters JSON cannot hold as they are.
std::string json_string(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    std::string j = "\"";
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20) {
            j += "\\u00";
            j += hex[u >> 4];
            j += hex[u & 15];
            continue;
        }
        if (c == '"' || c == '\\') j += '\\';
        j += c;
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

std::string finding_json(const Finding& f) {
    return "{\"file\":" + json_string(f.file) + ",\"line\":" + std::to_string(f.line) +
           ",\"severity\":\"" + severity_name(f.severity) +
           "\",\"message\":" + json_string(to_utf8(f.text)) + "}";
}

std::string summary_json(const MenuSummary& s) {
    return "{\"file\":" + json_string(s.file) + ",\"stop_error\":" + std::to_string(s.stop_error) +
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
