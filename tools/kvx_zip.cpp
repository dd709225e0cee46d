// kvx-zip: writes the release archives. The same inputs give the same bytes:
// entries in command-line order, one fixed time stamp, nothing of the host
// (owner, permissions, local time) recorded.
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zip_archive.hpp"

namespace {

const char usage[] =
    "Usage: kvx-zip [--time \"YYYY-MM-DD[ HH:MM[:SS]]\"] OUTPUT.ZIP [--text] NAME=FILE...\n"
    "Writes OUTPUT.ZIP with FILE stored as NAME, in the order given.\n"
    "  NAME      upper-case DOS 8.3 names joined by '/', e.g. BIN/KORVANIX.COM\n"
    "  --text    the next FILE is UTF-8 text: stored in code page 437 with CR LF\n"
    "  --dos-text  the next FILE is already DOS text (code page 437, CR LF): checked\n"
    "  --time    the time stamp of every entry (default 1980-01-01)\n"
    "  --help, --version\n"
    "Exit status: 0 written, 1 a name or text file was refused, 2 usage or I/O error.\n";

bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--help") {
            fputs(usage, stdout);
            return 0;
        }
        if (a == "--version") {
            puts("kvx-zip " KVX_VERSION);
            return 0;
        }
    }
    kvxzip::DosTime time;
    std::string output;
    std::vector<kvxzip::Entry> entries;
    enum class Kind { binary, text, dos_text } next = Kind::binary;
    int findings = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--time") {
            if (i + 1 >= args.size() || !kvxzip::parse_dos_time(args[i + 1], time)) {
                fprintf(stderr,
                        "kvx-zip: --time needs YYYY-MM-DD[ HH:MM[:SS]] between 1980 and 2107\n%s",
                        usage);
                return 2;
            }
            ++i;
        } else if (a == "--text") {
            next = Kind::text;
        } else if (a == "--dos-text") {
            next = Kind::dos_text;
        } else if (a.size() > 1 && a[0] == '-') {
            fprintf(stderr, "kvx-zip: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else if (output.empty()) {
            output = a;
        } else {
            size_t eq = a.find('=');
            if (eq == std::string::npos) {
                fprintf(stderr, "kvx-zip: %s is not NAME=FILE\n%s", a.c_str(), usage);
                return 2;
            }
            kvxzip::Entry e;
            e.name = a.substr(0, eq);
            std::string file = a.substr(eq + 1);
            std::string why = kvxzip::check_dos_name(e.name);
            if (!why.empty()) {
                fprintf(stderr, "%s:1: error: archive name %s: %s\n", file.c_str(), e.name.c_str(),
                        why.c_str());
                ++findings;
            }
            for (const kvxzip::Entry& seen : entries)
                if (seen.name == e.name) {
                    fprintf(stderr, "%s:1: error: archive name %s given twice\n", file.c_str(),
                            e.name.c_str());
                    ++findings;
                }
            std::vector<uint8_t> raw;
            if (!read_file(file, raw)) {
                fprintf(stderr, "kvx-zip: cannot read %s: %s\n", file.c_str(), strerror(errno));
                return 2;
            }
            int line = 0;
            std::string error;
            bool ok = true;
            if (next == Kind::text) {
                ok = kvxzip::to_dos_text(raw, e.data, line, error);
            } else {
                ok = next == Kind::binary || kvxzip::check_dos_text(raw, line, error);
                e.data = std::move(raw);
            }
            if (!ok) {
                fprintf(stderr, "%s:%d: error: %s\n", file.c_str(), line, error.c_str());
                ++findings;
            }
            next = Kind::binary;
            entries.push_back(std::move(e));
        }
    }
    if (output.empty() || entries.empty()) {
        fprintf(stderr, "kvx-zip: needs an output file and at least one entry\n%s", usage);
        return 2;
    }
    if (findings) return 1;
    std::vector<uint8_t> zip = kvxzip::build_zip(entries, time);
    // Written beside the target and renamed, so a failed run never leaves
    // half an archive under the real name.
    std::string temp = output + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    bool ok = f && fwrite(zip.data(), 1, zip.size(), f) == zip.size();
    if (f && fclose(f) != 0) ok = false;
    if (!ok || rename(temp.c_str(), output.c_str()) != 0) {
        fprintf(stderr, "kvx-zip: cannot write %s: %s\n", output.c_str(), strerror(errno));
        remove(temp.c_str());
        return 2;
    }
    return 0;
}
