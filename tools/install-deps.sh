#!/usr/bin/env bash
# Installs what building, testing and running Korvanix needs on Debian.
# Usage: tools/install-deps.sh [--run]   (--run adds DOSBox for the demo)
# chromium runs the web page's test headless; clang with wasi-libc and the
# wasm32 libc++ builds the WebAssembly module.
set -euo pipefail
packages=(g++ g++-multilib cmake ninja-build googletest libgtest-dev zlib1g-dev libpng-dev
          console-data clang nodejs npm chromium
          wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32)
[[ "${1:-}" == "--run" ]] && packages+=(dosbox)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js may come from elsewhere than Debian's package; accept any node >= 20 with npm.
if command -v node >/dev/null && command -v npm >/dev/null &&
   [[ "$(node -p 'process.versions.node.split(".")[0]')" -ge 20 ]]; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"

# Runs apt-get with its arguments. When another apt or dpkg run holds the
# package manager's lock, waits for it (up to KVX_APT_WAIT seconds, default
# 900) instead of failing; any other failure ends the script as before.
apt_get() {
  local limit="${KVX_APT_WAIT:-900}" waited=0 out status
  while :; do
    status=0
    out="$(DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=60 "$@" 2>&1)" || status=$?
    if ((status == 0)); then
      return 0
    fi
    if ! grep -qE "Could not get lock|Unable to acquire|Unable to lock" <<<"$out" || ((waited >= limit)); then
      printf '%s\n' "$out" >&2
      return "$status"
    fi
    echo "install-deps: another package manager run holds the lock; waiting (${waited}s of ${limit}s)" >&2
    sleep 10
    waited=$((waited + 10))
  done
}

if ((${#missing[@]})); then
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}"
fi
