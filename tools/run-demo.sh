#!/usr/bin/env bash
# Builds Korvanix and shows the demo drive's menu in DOSBox.
# Usage: tools/run-demo.sh           the menu in Debian's DOSBox
#        tools/run-demo.sh --web     the web page, served on 127.0.0.1
#                                    (port: KVX_WEB_PORT, default 8080)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
case "${1:-}" in
  --web)
    tools/install-deps.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build build -j2 --target web
    echo "Open the address below in a browser; Ctrl-C stops the server."
    exec node tests/e2e/lib/static_server.js build/web "${KVX_WEB_PORT:-8080}"
    ;;
  "") ;;
  *) echo "Usage: tools/run-demo.sh [--web]" >&2; exit 2 ;;
esac
tools/install-deps.sh --run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j2

# A fresh copy of the demo drive, so runs never change the sources.
drive="$root/build/demo-drive"
rm -rf "$drive"
cp -r demo/drive "$drive"
cp build/dos/KORVANIX.COM "$drive/MENU/"
mkdir -p "$drive/DEMO"
cp build/dos/KVXDEMO.COM "$drive/DEMO/"

conf="$root/build/demo-dosbox.conf"
cat >"$conf" <<CONF
[sdl]
output=surface
autolock=false
[dosbox]
machine=svga_s3
[cpu]
cycles=max
[mixer]
nosound=true
[autoexec]
mount c "$drive"
c:
cd \\work
start.bat
CONF

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  shot="$root/build/demo-menu.png"
  build/korvanix-sim --drive "C=$drive" --cwd 'C:\WORK' --program 'C:\MENU\KORVANIX.COM' \
    --input 'wait:7,down' --max-seconds 9 --screenshot "$shot" -- >/dev/null || true
  cat <<MSG
There is no display here, so DOSBox cannot open its window.
The menu as the simulated PC shows it is in: $shot
To try the menu without a display, script it on the simulated PC, for example:
  build/korvanix-sim --drive C=$drive --cwd 'C:\\WORK' --program 'C:\\MENU\\KORVANIX.COM' \\
    --input 'wait:7,down,down,enter' --screenshot menu.png
On a machine with a display, run this command again to get DOSBox.
MSG
  exit 1
fi
exec dosbox -conf "$conf"
