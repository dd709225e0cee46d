#!/bin/sh
# Runs end-to-end tests in DOSBox and DOSBox-X (Node.js 20 or later).
# Arguments: test files to run (default: every *.test.js here); --install
# only installs the npm packages. ctest runs each file as a case of its own
# (label e2e).
# KVX_BUILD_DIR: the build folder with dos/*.COM and kvx-render (default ../../build).
set -eu
cd "$(dirname "$0")"

# npm ci when node_modules is missing or older than the lock file.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund
fi
if [ "${1:-}" = "--install" ]; then
    exit 0
fi

if [ "$#" -eq 0 ]; then
    set -- ./*.test.js
fi
# A hung emulator fails its state wait (lib/dos.js, STATE_DEADLINE_MS);
# no test may take more than 15 minutes.
exec node --test --test-timeout=900000 "$@"
