// The input script notation of korvanix-sim.
#include <stdlib.h>
#include <string.h>

#include "platform/vga.hpp"
#include "sim.hpp"

namespace sim {

namespace {

struct NamedKey {
    const char* name;
    uint8_t ascii, scan;
};

// The cursor block of an enhanced keyboard reports E0h as its character,
// as the BIOS enhanced read (INT 16h AH=10h) gives it.
const NamedKey named_keys[] = {
    {"up", 0xE0, 0x48},        {"down", 0xE0, 0x50},  {"left", 0xE0, 0x4B},  {"right", 0xE0, 0x4D},
    {"enter", 0x0D, 0x1C},     {"esc", 0x1B, 0x01},   {"space", 0x20, 0x39}, {"tab", 0x09, 0x0F},
    {"backspace", 0x08, 0x0E}, {"comma", 0x2C, 0x33}, {"f1", 0, 0x3B},       {"f2", 0, 0x3C},
    {"f3", 0, 0x3D},           {"f4", 0, 0x3E},       {"f5", 0, 0x3F},       {"f6", 0, 0x40},
    {"f7", 0, 0x41},           {"f8", 0, 0x42},       {"f9", 0, 0x43},       {"f10", 0, 0x44},
};

// Scan codes of the US keyboard for the printable characters 20h..7Eh.
const uint8_t printable_scan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t end = s.find(sep, start);
        out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

bool to_int(const std::string& s, long lo, long hi, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    long v = strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    out = int(v);
    return true;
}

bool to_seconds(const std::string& s, double& out) {
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789.") != std::string::npos ||
        s.find('.') != s.rfind('.') || s == ".")
        return false;
    out = strtod(s.c_str(), nullptr);
    return out <= 1e6;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

bool parse_one(const std::string& item, Event& e, std::string& error) {
    std::vector<std::string> f = split(item, ':');
    std::string head = lower(f[0]);
    if (item.size() == 1 && uint8_t(item[0]) >= 0x20 && uint8_t(item[0]) < 0x7F) {
        e.kind = Event::key;
        e.ascii = uint8_t(item[0]);
        e.scan = printable_scan[e.ascii - 0x20];
        return true;
    }
    if (f.size() == 1) {
        for (const NamedKey& k : named_keys)
            if (head == k.name) {
                e.kind = Event::key;
                e.ascii = k.ascii;
                e.scan = k.scan;
                return true;
            }
        if (head == "release") {
            e.kind = Event::release;
            return true;
        }
        error = "unknown key \"" + item + "\"";
        return false;
    }
    if (head == "wait") {
        e.kind = Event::wait;
        if (f.size() == 2 && to_seconds(f[1], e.seconds)) return true;
        error = "\"" + item + "\": wait needs seconds, such as wait:2.5";
        return false;
    }
    if (head == "shot") {
        e.kind = Event::shot;
        e.file = item.substr(5);
        if (!e.file.empty()) return true;
        error = "\"" + item + "\": shot needs a file name";
        return false;
    }
    if (head == "click" || head == "press") {
        e.kind = head == "click" ? Event::click : Event::press;
        int buttons = 1;
        bool ok = (f.size() == 3 || f.size() == 4) &&
                  to_int(f[1], 0, platform::screen_width - 1, e.x) &&
                  to_int(f[2], 0, platform::screen_height - 1, e.y) &&
                  (f.size() == 3 || to_int(f[3], 1, 7, buttons));
        e.buttons = uint16_t(buttons);
        if (ok) return true;
        error = "\"" + item + "\": expected " + head + ":X:Y or " + head +
                ":X:Y:BUTTONS with X 0..639, Y 0..479, BUTTONS 1..7";
        return false;
    }
    error = "unknown event \"" + item + "\"";
    return false;
}

} // namespace

bool parse_events(const std::string& text, std::vector<Event>& out, std::string& error) {
    if (text.empty()) return true;
    std::vector<Event> events;
    for (const std::string& item : split(text, ',')) {
        if (item.empty()) {
            error = "empty event in \"" + text + "\"";
            return false;
        }
        Event e;
        if (!parse_one(item, e, error)) return false;
        events.push_back(e);
    }
    out.insert(out.end(), events.begin(), events.end());
    return true;
}

} // namespace sim
