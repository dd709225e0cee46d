#!/usr/bin/env bash
# Renders the README's pictures with korvanix-sim from the demo drive:
# menu, title box, information box, screen saver and credits, as PNG files,
# and an animated PNG of a launch cycle.
# Usage: tools/render-pictures.sh [--check] [BUILD_DIR]
#   BUILD_DIR  the build with korvanix-sim and dos/*.COM (default: build)
#   --check    write nothing; exit 1 when a picture in doc/ differs from
#              what the current code draws (the test readme_pictures)
# The same code draws the same pictures, byte for byte.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
check=0
case "${1:-}" in
  --check) check=1; shift ;;
  --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "render-pictures: unknown option $1" >&2; exit 2 ;;
esac
build="$(cd "${1:-$root/build}" && pwd)"
sim="$build/korvanix-sim"
for f in "$sim" "$build/dos/KORVANIX.COM" "$build/dos/KVXDEMO.COM"; do
  [[ -e "$f" ]] || { echo "render-pictures: $f is missing: build first" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$root/doc"
((check)) && out="$work/pictures"
mkdir -p "$out"
# A fresh demo drive for every run: the program writes LastDir.dat and the
# screen saver's Screen.Pic into it.
stage() {
  rm -rf "$work/drive"
  cp -r "$root/demo/drive" "$work/drive"
  cp "$build/dos/KORVANIX.COM" "$work/drive/MENU/"
  mkdir -p "$work/drive/DEMO"
  cp "$build/dos/KVXDEMO.COM" "$work/drive/DEMO/"
}
# run MAX_SECONDS EVENTS [CWD [-- TAIL...]]: one run, by default from C:\WORK
# as START.BAT starts it.
run() {
  local seconds="$1" events="$2" cwd="${3:-C:\WORK}"
  shift $(($# < 3 ? $# : 3))
  stage
  (cd "$work" && "$sim" --drive "C=$work/drive" --cwd "$cwd" --program 'C:\MENU\KORVANIX.COM' \
    --max-seconds "$seconds" --input "$events" --screenshot "$work/last.png" "$@" >"$work/report.txt") ||
    { echo "render-pictures: korvanix-sim failed:" >&2; cat "$work/report.txt" >&2; exit 1; }
}

# The title box stands for five seconds after the line animation.
run 8 "wait:4.5,shot:$out/title.png"
run 40 "wait:12,right,down,shot:$out/menu.png,i,wait:1,shot:$out/info.png,esc,wait:1,esc,wait:1.5,shot:$out/credits.png"
run 140 "wait:12,down,wait:125,shot:$out/saver.png"
# A launch cycle: the highlight moves to the demo program, Enter leaves the
# screen to DOS, and the batch file starts the menu again.
run 5 "wait:1,shot:$work/f1.png,right,shot:$work/f2.png,right,shot:$work/f3.png,enter" 'C:\WORK' -- /SKIP.TITLE
cp "$work/last.png" "$work/f4.png"
run 2 "wait:1,shot:$work/f5.png" 'C:\MENU' -- MENU.DAT /SKIP.TITLE /NoWriteDir
node "$root/tools/apng.js" "$out/launch.png" "$work/f1.png:120" "$work/f2.png:50" "$work/f3.png:80" \
  "$work/f4.png:100" "$work/f5.png:150"
pictures=(title menu info saver credits launch)
if ((check)); then
  stale=0
  for p in "${pictures[@]}"; do
    if ! cmp -s "$out/$p.png" "$root/doc/$p.png"; then
      echo "doc/$p.png:1: error: differs from what the current code draws; run tools/render-pictures.sh"
      stale=1
    fi
  done
  exit "$stale"
fi
echo "Pictures written to $out: ${pictures[*]/%/.png}"
