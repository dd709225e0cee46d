// korvanix-scan: turns a folder of DOS programs into checked, linked menus.
#include <cstdio>

#include "scan_cli.hpp"

int main(int argc, char** argv) {
    return kvxtool::run_scan(argc, argv, stdout, stderr);
}
