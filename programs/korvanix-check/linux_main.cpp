// korvanix-check: says where a menu file will stop the program or do what
// its author did not mean, in the FILE:LINE: form editors jump to.
#include <cstdio>

#include "check_cli.hpp"

int main(int argc, char** argv) {
    return kvxtool::run_check(argc, argv, stdout, stderr);
}
