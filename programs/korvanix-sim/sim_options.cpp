#include "sim_options.hpp"

#include <stdlib.h>

#include "platform/process.hpp"

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

bool is_number(const std::string& s) {
    return !s.empty() && s.size() <= 12 &&
           s.find_first_not_of("0123456789.") == std::string::npos && s.find('.') == s.rfind('.') &&
           s != ".";
}

// "L=VALUE" with a drive letter.
bool drive_and_value(const std::string& s, char& drive, std::string& value) {
    if (s.size() < 3 || !is_letter(s[0]) || s[1] != '=') return false;
    drive = upper(s[0]);
    value = s.substr(2);
    return true;
}

bool parse_time_of_day(const std::string& s, double& seconds) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
    for (size_t i : {0, 1, 3, 4, 6, 7})
        if (s[i] < '0' || s[i] > '9') return false;
    int h = atoi(s.substr(0, 2).c_str()), m = atoi(s.substr(3, 2).c_str()),
        sec = atoi(s.substr(6, 2).c_str());
    if (h > 23 || m > 59 || sec > 59) return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}

} // namespace

const char* sim_usage() {
    return "usage: korvanix-sim [options] [-- command tail words]\n"
           "  --drive L=HOSTDIR     map drive L to a host folder (repeatable; default C=.)\n"
           "  --cwd L:\\PATH         current drive and its directory at start (default C:\\)\n"
           "  --program L:\\PATH\\NAME.COM  the program's full file name (default "
           "C:\\KORVANIX.COM)\n"
           "  --env NAME=VALUE      an environment variable, exact case (repeatable)\n"
           "  --no-mouse            no mouse driver\n"
           "  --font FILE           PSF font or raw 4,096-byte 8 x 16 font\n"
           "  --input EVENTS        comma-separated: up down left right enter esc space tab\n"
           "                        backspace comma f1..f10, one printable character, wait:S,\n"
           "                        click:X:Y[:BUTTONS], press:X:Y:BUTTONS, release,\n"
           "                        shot:FILE.png (time is virtual; events 0.25 s apart)\n"
           "  --screenshot FILE.png the screen when the run ends\n"
           "  --max-seconds N       virtual seconds before the run is stopped (default 600)\n"
           "  --time HH:MM:SS       time of day at start (default 10:00:00)\n"
           "  --free L=BYTES        free space of drive L, in whole 2,048-byte clusters (a full\n"
           "                        disk)\n"
           "  --check               check the menu file first (korvanix-check's findings on\n"
           "                        standard error; exit status 1 when it finds errors)\n"
           "  --help, --version     this text; the version\n";
}

bool parse_sim_options(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    out = SimOptions{};
    sim::Config& c = out.config;
    c.drives.clear();
    bool cwd_given = false;
    std::vector<std::string> tail;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            tail.assign(args.begin() + long(i) + 1, args.end());
            break;
        }
        if (a == "--help" || a == "-h") {
            out.help = true;
            continue;
        }
        if (a == "--version") {
            out.version = true;
            continue;
        }
        if (a == "--check") {
            out.check = true;
            continue;
        }
        if (a == "--no-mouse") {
            c.mouse = false;
            continue;
        }
        static const char* const with_value[] = {
            "--drive", "--cwd",        "--program",     "--env",  "--font",
            "--input", "--screenshot", "--max-seconds", "--time", "--free"};
        bool known = false;
        for (const char* o : with_value)
            known = known || a == o;
        if (!known) {
            error = a.rfind("-", 0) == 0
                        ? "unknown option " + a
                        : "unexpected argument \"" + a + "\" (command tail words go after --)";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--drive") {
            char d;
            std::string dir;
            if (!drive_and_value(v, d, dir)) {
                error = "--drive expects L=HOSTDIR, got \"" + v + "\"";
                return false;
            }
            if (c.drives.count(d)) {
                error = std::string("drive ") + d + ": mapped twice";
                return false;
            }
            c.drives[d] = dir;
        } else if (a == "--cwd") {
            if (v.size() < 3 || !is_letter(v[0]) || v[1] != ':' || v[2] != '\\') {
                error = "--cwd expects L:\\PATH, got \"" + v + "\"";
                return false;
            }
            c.drive = upper(v[0]);
            c.directory = v.substr(2);
            cwd_given = true;
        } else if (a == "--program") {
            if (v.empty() || v.size() > 127) {
                error = "--program expects a full file name such as C:\\KORVANIX.COM";
                return false;
            }
            c.program = v;
        } else if (a == "--env") {
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--env expects NAME=VALUE, got \"" + v + "\"";
                return false;
            }
            std::string name = v.substr(0, eq);
            for (const auto& e : c.env)
                if (e.first == name) {
                    error = "environment variable " + name + " given twice";
                    return false;
                }
            c.env.emplace_back(name, v.substr(eq + 1));
        } else if (a == "--font") {
            c.font_file = v;
        } else if (a == "--input") {
            std::string why;
            if (!sim::parse_events(v, c.input, why)) {
                error = "--input: " + why;
                return false;
            }
        } else if (a == "--screenshot") {
            out.screenshot = v;
        } else if (a == "--max-seconds") {
            if (!is_number(v) || !(atof(v.c_str()) > 0) || atof(v.c_str()) > 1e6) {
                error = "--max-seconds expects a positive number of seconds, got \"" + v + "\"";
                return false;
            }
            c.max_seconds = atof(v.c_str());
        } else if (a == "--time") {
            if (!parse_time_of_day(v, c.start_time)) {
                error = "--time expects HH:MM:SS, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--free") {
            char d;
            std::string bytes;
            if (!drive_and_value(v, d, bytes) || bytes.size() > 15 ||
                bytes.find_first_not_of("0123456789") != std::string::npos) {
                error = "--free expects L=BYTES, got \"" + v + "\"";
                return false;
            }
            c.free_bytes[d] = strtoull(bytes.c_str(), nullptr, 10);
        }
    }
    if (c.drives.empty()) c.drives['C'] = ".";
    if (!c.drives.count(c.drive)) {
        error = std::string(cwd_given ? "--cwd" : "the default current drive") + " names drive " +
                c.drive + ":, which is not mapped";
        return false;
    }
    for (const auto& f : c.free_bytes)
        if (!c.drives.count(f.first)) {
            error = std::string("--free names drive ") + f.first + ":, which is not mapped";
            return false;
        }
    std::string joined;
    for (const std::string& w : tail)
        joined += " " + w;
    if (joined.size() > platform::longest_command_tail) {
        error = "command tail longer than 126 characters";
        return false;
    }
    c.command_tail = joined;
    return true;
}
