// manual-text: writes the DOS text form of the manual (code page 437,
// CR LF, short lines) from its Markdown.
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "manual_format.hpp"

namespace {

// Printed whole by --help and added after each usage error; the exit statuses it lists are the
// ones main returns.
const char usage[] = "Usage: manual-text [--width N] MARKDOWN OUTPUT\n"
                     "Writes MARKDOWN as a DOS text file OUTPUT: code page 437, CR LF line\n"
                     "ends, lines of at most N columns (default 78), the version after the\n"
                     "first heading. Problems are reported as FILE:LINE: error: ...\n"
                     "Exit status: 0 written, 1 problems in MARKDOWN (nothing written),\n"
                     "2 bad usage or a file that cannot be read or written.\n"
                     "  --help     this text\n"
                     "  --version  the version\n";

// The output appears whole or not at all: written beside it, then renamed.
bool write_whole(const std::string& path, const std::string& bytes) {
    // The temporary file sits beside the output so the rename can move it into place; trunc
    // overwrites any .new file left from before.
    std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the check makes a failed write of buffered bytes show in the stream
        // state; the file is closed before it is removed, so no partial output stays.
        out.flush();
        if (!out) {
            out.close();
            remove(temp.c_str());
            return false;
        }
    }
    if (rename(temp.c_str(), path.c_str()) != 0) {
        remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int width = 78;
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            fputs(usage, stdout);
            return 0;
        }
        if (a == "--version") {
            puts("manual-text " KVX_VERSION);
            return 0;
        }
        // A --width with no value after it falls to the next branch and is reported as an unknown
        // option.
        if (a == "--width" && i + 1 < argc) {
            char* end = nullptr;
            long w = strtol(argv[++i], &end, 10);
            // Trailing text such as "60x" leaves *end nonzero, an empty value parses as 0, and 100
            // is out of range; all three are refused.
            if (*end || w < 40 || w > 80) {
                fprintf(stderr, "manual-text: --width takes 40..80\n%s", usage);
                return 2;
            }
            width = static_cast<int>(w);
        } else if (!a.empty() && a[0] == '-') {
            fprintf(stderr, "manual-text: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else if (input.empty()) {
            input = a;
        } else if (output.empty()) {
            output = a;
        } else {
            fprintf(stderr, "manual-text: too many file names\n%s", usage);
            return 2;
        }
    }
    // Checking output alone is enough, because a name goes to output only after input is set.
    if (output.empty()) {
        fprintf(stderr, "manual-text: MARKDOWN and OUTPUT are needed\n%s", usage);
        return 2;
    }
    std::ifstream in(input, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    // A file that cannot be opened leaves the stream failed, so this check catches it after the
    // copy.
    if (!in) {
        fprintf(stderr, "manual-text: cannot read %s\n", input.c_str());
        return 2;
    }
    manual::TextResult result = manual::to_dos_text(buffer.str(), KVX_VERSION, width);
    for (const manual::Problem& p : result.errors)
        fprintf(stderr, "%s:%d: error: %s\n", input.c_str(), p.line, p.message.c_str());
    if (!result.errors.empty()) return 1;
    if (!write_whole(output, result.text)) {
        fprintf(stderr, "manual-text: cannot write %s\n", output.c_str());
        return 2;
    }
    return 0;
}
