// korvanix-check: says where a menu file will stop the program or do what
// its author did not mean, in the FILE:LINE: form editors jump to.
#include <clocale>
#include <cstdio>

#include "check_cli.hpp"

int main(int argc, char** argv) {
    // File names in --json are read in the user's character set.
    std::setlocale(LC_CTYPE, "");
    return kvxtool::run_check(argc, argv, stdout, stderr);
}
