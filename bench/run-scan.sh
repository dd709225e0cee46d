#!/bin/sh
# The scanner's benchmark: kvx-scan-bench on Linux (built without the
# sanitizers in build-bench/, one core), then KVXSCAN.COM against a bare
# walk in DOSBox (arguments go to scan-run.js: --emulator, --runs, --cycles).
# KVX_BUILD_DIR: the build folder with the DOS programs (default ../build).
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${KVX_BUILD_DIR:-$root/build}"
export KVX_BUILD_DIR="$build"

cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF \
  -DKVX_DOS=OFF -DKVX_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target kvx-scan-bench -j1
echo "== Linux, one core"
taskset -c 0 "$root/build-bench/kvx-scan-bench" 10000

cmake --build "$build" --target dos_KVXSCAN_COM dos_WALK_COM dos_TICKS_COM -j2
e2e="$root/tests/e2e"
if [ ! -f "$e2e/node_modules/.package-lock.json" ] ||
   [ "$e2e/package-lock.json" -nt "$e2e/node_modules/.package-lock.json" ]; then
    (cd "$e2e" && npm ci --no-audit --no-fund)
fi
echo "== DOS"
exec node "$here/scan-run.js" "$@"
