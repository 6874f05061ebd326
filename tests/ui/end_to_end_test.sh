#!/usr/bin/env bash
# Drives the built program on a virtual X server as a person would: clicks
# cells and the solve button, takes a screenshot, checks what it shows, and
# closes the window. Run inside xvfb-run.
# Usage: end_to_end_test.sh <mirabon> <output folder>
set -euo pipefail
program=$1
out=$2
rm -rf "$out"
mkdir -p "$out/config"
export XDG_CONFIG_HOME="$out/config"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The window's own id (a Qt program also has hidden helper windows).
find_window() {
  local title=$1
  for _ in $(seq 100); do
    local id
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1 || true)
    if [[ -n "$id" ]]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

# Client point (x, y) of the window in root coordinates.
window_origin() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}

pixel() {  # <image> <x> <y> -> RRGGBB
  convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

click() {  # <window> <x> <y> [button] [repeat]
  xdotool mousemove --window "$1" "$2" "$3" click --repeat "${5:-1}" --delay 60 "${4:-1}"
  sleep 0.2
}

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear"
read -r ox oy < <(window_origin "$main")

# Cell (0,0) left once: 1. Cell (1,1) double-clicked: 2. Cell (8,8) right: 9.
click "$main" 55 125
click "$main" 105 175 1 2
click "$main" 455 525 3
click "$main" 168 22          # 解く
sleep 0.5
import -window root "$out/solved.png"

window=$(pixel "$out/solved.png" $((ox + 35)) $((oy + 95)))
[[ "$window" != "000000" ]] || fail "window colour is black"
# A given digit stands on the window colour, a digit filled in by the solver on cyan,
# the corner of its cell stays window colour.
[[ $(pixel "$out/solved.png" $((ox + 46)) $((oy + 105))) == "$window" ]] || fail "given digit not on window colour"
[[ $(pixel "$out/solved.png" $((ox + 146)) $((oy + 105))) == "00FFFF" ]] || fail "solver's digit not on cyan"
[[ $(pixel "$out/solved.png" $((ox + 134)) $((oy + 103))) == "$window" ]] || fail "cell corner not window colour"
# The thick frame line at x = 30.
[[ $(pixel "$out/solved.png" $((ox + 29)) $((oy + 300))) == "000000" ]] || fail "frame line missing"

click "$main" 510 22          # 閉じる
for _ in $(seq 100); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
kill -0 $pid 2>/dev/null && fail "the program did not end after its close button"
trap - EXIT
status=0
wait $pid || status=$?
[[ $status -eq 0 ]] || fail "exit code $status"
echo "end-to-end: window, solve and close passed"
