// The report korvanix-sim prints when a run has ended.
#include <stdio.h>

#include <string>

#include "sim.hpp"
#include "text/cp437.hpp"

namespace sim {

namespace {

void put_utf8(std::string& out, uint32_t u) {
    uint8_t bytes[4];
    out.append(reinterpret_cast<const char*>(bytes), kvx::utf8_encode(u, bytes));
}

// A text-screen row as it looks, in UTF-8.
std::string screen_text(const std::string& row) {
    std::string out;
    for (unsigned char c : row) // a zero byte shows as a blank cell
        put_utf8(out, c == 0 ? uint32_t(' ') : kvx::cp437_glyph(c));
    return out;
}

// Keyboard contents with the bytes a terminal cannot show escaped.
std::string escaped(const std::string& keys) {
    std::string out;
    for (unsigned char c : keys) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

const char* end_name(Result::End e) {
    switch (e) {
    case Result::launch:
        return "launch";
    case Result::quit:
        return "quit";
    case Result::usage:
        return "usage";
    case Result::error:
        return "error";
    case Result::timeout:
        break;
    }
    return "timeout";
}

} // namespace

std::string describe(const Result& r) {
    std::string out;
    out += std::string("end: ") + end_name(r.end) + "\n";
    out += "errorlevel: " + std::to_string(r.errorlevel) + "\n";
    out += "keyboard: " + escaped(r.keyboard) + "\n";
    out += std::string("video: ") + (r.graphics ? "graphics" : "text") + "\n";
    for (const auto& [drive, path] : r.cwd)
        out += std::string("cwd ") + drive + ": " + path + "\n";
    if (r.end == Result::error)
        out += "error: " + std::to_string(r.error_number) + " " + r.error_message + "\n";
    if (!r.graphics) {
        for (size_t i = 0; i < r.text_rows.size(); ++i) {
            if (r.text_rows[i].find_first_not_of(' ') == std::string::npos) continue;
            char label[32];
            snprintf(label, sizeof label, "row %02d: ", int(i + 1));
            out += label + screen_text(r.text_rows[i]) + "\n";
        }
    }
    return out;
}

} // namespace sim
