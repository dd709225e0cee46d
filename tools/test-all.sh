#!/usr/bin/env bash
# Runs every test of Korvanix: all ctest cases (host unit and program tests
# with ASan + UBSan, the fuzz corpora, the layering, the WebAssembly module
# against the host programs, then, label e2e, the real DOS programs in
# DOSBox and DOSBox-X and the web page in headless Chromium), and short fuzz
# runs; the release archives are made again in the release configuration
# and must be the same bytes. Installs what it needs first.
# Usage: tools/test-all.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tools/install-deps.sh
jobs=2
fuzz_seconds="${KVX_FUZZ_SECONDS:-45}"
# The differential target runs the program on the simulated PC for every
# input, so it gets a fixed number of runs instead of a time.
differential_runs="${KVX_DIFFERENTIAL_RUNS:-3000}"

echo "== host build (ASan + UBSan), DOS programs, release archives and web page"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$jobs" --target all release web

echo "== the release archives from the release configuration (no sanitizers), byte for byte"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
for archive in KORVANIX.ZIP KORVANIX-FD.ZIP; do
  cmp "build-release/release/$archive" "build/release/$archive"
done

echo "== host tests"
ctest --test-dir build --output-on-failure -j"$jobs" -LE e2e

echo "== fuzzing (${fuzz_seconds}s per target, ${differential_runs} runs of the differential one)"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKVX_FUZZ=ON -DKVX_TESTS=OFF -DKVX_DOS=OFF \
  -DKVX_WASM=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs"
for corpus in tests/fuzz/corpus_*; do
  name="fuzz_${corpus##*/corpus_}"
  work="build-fuzz/corpus-$name"
  rm -rf "$work"; mkdir -p "$work"
  echo "-- $name"
  limit=(-max_total_time="$fuzz_seconds")
  [[ "$name" == fuzz_menu_differential ]] && limit=(-runs="$differential_runs")
  "build-fuzz/$name" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=0 "$work" "$corpus" 2>&1 | tail -n 3
done

echo "== DOS programs in DOSBox and DOSBox-X, the web page in headless Chromium"
ctest --test-dir build --output-on-failure -L e2e
