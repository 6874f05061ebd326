#!/usr/bin/env bash
# Drives the built program on a virtual X server with a window manager, as a
# person would: clicks cells, reads, solves and writes puzzles through the
# dialogs, moves and resizes the window, closes it, starts the program again
# and finds its paths, histories and placement restored; pastes a puzzle copied
# with xclip, and starts with a puzzle file named on the command line. Run
# inside xvfb-run.
# Usage: end_to_end_test.sh <mirabon> <output folder>
# MIRABON_PROGRAM_WRAPPER runs the program under another command (valgrind);
# MIRABON_E2E_SLOWDOWN (a whole number) stretches every wait for it. Every
# wait for the program is on an event (a window, a file, the exit) and gives
# up only after 30 seconds or more, so a loaded machine does not fail it.
set -euo pipefail
program=$1
out=$2
slow=${MIRABON_E2E_SLOWDOWN:-1}
read -r -a wrapper <<<"${MIRABON_PROGRAM_WRAPPER:-}"
# By its full name, so that it still starts where PATH names nothing (the second run).
if ((${#wrapper[@]} > 0)); then wrapper[0]=$(command -v "${wrapper[0]}"); fi
pause() { sleep "$(awk -v s="$1" -v f="$slow" 'BEGIN { print s * f }')"; }
tries() { seq $(($1 * slow)); }
rm -rf "$out"
mkdir -p "$out/config" "$out/files"
export XDG_CONFIG_HOME="$out/config"
# The X server of xvfb-run, whatever platform the caller's environment names.
export QT_QPA_PLATFORM=xcb
files="$out/files"

fail() { echo "FAIL: $*" >&2; exit 1; }

wm=
pid=
trap 'kill $pid $wm 2>/dev/null || true' EXIT
# Ready once it announces what it supports; xdotool's activation needs
# _NET_ACTIVE_WINDOW among it. On a loaded machine openbox now and then
# fails to open the fresh display and exits: it is started again.
wm_ready() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }
for _ in $(tries 300); do
  if [[ -z "$wm" ]] || ! kill -0 "$wm" 2>/dev/null; then
    openbox >>"$out/openbox.log" 2>&1 &
    wm=$!
  fi
  wm_ready && break
  sleep 0.1
done
wm_ready || fail "the window manager did not start: $(tail -n 1 "$out/openbox.log")"

# The id of the visible window with this exact title (a Qt program also has hidden ones).
find_window() {
  for _ in $(tries 300); do
    local id
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [[ -n "$id" ]]; then pause 0.3; echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

wait_gone() {
  for _ in $(tries 300); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$1' did not close"
}

geometry() {  # <window> -> "x y width height" of its client area on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                          /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

click() {  # <window> <x> <y> [button] [repeat]
  xdotool mousemove --window "$1" "$2" "$3" click --repeat "${5:-1}" --delay 80 "${4:-1}"
  pause 0.2
}

pixel() {  # <image> <x> <y> -> RRGGBB
  convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6
}

note_shown() {  # <window>: whether the band under the board holds dark (text) pixels
  import -window root "$out/note.png"
  local ox oy
  read -r ox oy _ _ < <(geometry "$1")
  convert "$out/note.png" -crop "450x35+$((ox + 30))+$((oy + 555))" +repage -colorspace Gray \
    -format "%[fx:minima < 0.5]" info: | grep -qx 1
}

# The written form of a board given as 81 characters in reading order.
board_text() {
  local cells=$1 r c line
  for r in $(seq 0 8); do
    line=
    for c in $(seq 0 8); do
      line+="${cells:$((r * 9 + c)):1}"
      ((c < 8)) && line+=$'\t'
    done
    printf '%s\r\n' "$line"
  done
}

expect_file() {  # <path> <81 cells>
  for _ in $(tries 300); do
    [[ -f "$1" ]] && cmp -s "$1" <(board_text "$2") && return 0
    sleep 0.1
  done
  fail "$1 does not hold the expected board"
}

type_path() {  # <dialog> <x> <y> <text>: replaces the text of the path box at (x, y)
  click "$1" "$2" "$3"
  xdotool key ctrl+a
  xdotool type --delay 10 "$4"
  pause 0.2
}

read_dialog() {  # [path]: reads through the read dialog, typing the path when given
  click "$main" 197 53                         # ファイルからの読み込み
  local dialog
  dialog=$(find_window "ファイルからの読み込み") || fail "the read dialog did not appear"
  if [[ -n "${1:-}" ]]; then type_path "$dialog" 200 39 "$1"; fi
  click "$dialog" 135 122                      # OK
  wait_gone "ファイルからの読み込み"
}

write_dialog() {  # [path]: writes through the write dialog, typing the path when given
  click "$main" 369 22                         # ファイルへの書き出し
  local dialog
  dialog=$(find_window "ファイルへの書き出し") || fail "the write dialog did not appear"
  if [[ -n "${1:-}" ]]; then type_path "$dialog" 200 52 "$1"; fi
  click "$dialog" 146 135                      # OK
}

finish() {  # <how>: waits for the program to end and checks its exit code
  for _ in $(tries 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after $1"
  local status=0
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || fail "exit code $status after $1"
  pid=
}

puzzle_a="53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79"
solution_a="534678912672195348198342567859761423426853791713924856961537284287419635345286179"
puzzle_b="....5............................................................................"
# No solution: the five givens r4c5 r7c7 r8c2 r9c4 r9c6 already have none.
puzzle_core="000000010400000000020000000000050407008000300001090000300400500050100000000806000"
zeros() { local s=${1//./0}; echo "$s"; }
board_text "$(zeros "$puzzle_a")" >"$files/a.txt"
board_text "$(zeros "$puzzle_b")" >"$files/b.txt"
board_text "$puzzle_core" >"$files/core.txt"

# ---- first run
"${wrapper[@]}" "$program" &
pid=$!
main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear"
# With no settings yet the window has its designed client area, frame or not.
for _ in $(tries 100); do [[ $(geometry "$main") == *" 589 596" ]] && break; sleep 0.1; done
[[ $(geometry "$main") == *" 589 596" ]] || fail "first client area $(geometry "$main"), expected 589 x 596"

# Cell (0,0) left once: 1; cell (1,1) double-clicked: 2; cell (8,8) right: 9.
click "$main" 55 125
click "$main" 105 175 1 2
click "$main" 455 525 3
write_dialog "$files/clicks.txt"
wait_gone "ファイルへの書き出し"
expect_file "$files/clicks.txt" "100000000020000000000000000000000000000000000000000000000000000000000000000000009"

read_dialog "$files/b.txt"
read_dialog "$files/a.txt"
click "$main" 168 22                           # 解く
pause 0.5
import -window root "$out/solved.png"
import -window "$main" "$out/solved-window.png"
read -r ox oy _ _ < <(geometry "$main")
window=$(pixel "$out/solved.png" $((ox + 35)) $((oy + 95)))
[[ $(pixel "$out/solved.png" $((ox + 46)) $((oy + 105))) == "$window" ]] || fail "given digit not on window colour"
[[ $(pixel "$out/solved.png" $((ox + 146)) $((oy + 105))) == "00FFFF" ]] || fail "solver's digit not on cyan"
[[ $(pixel "$out/solved.png" $((ox + 134)) $((oy + 103))) == "$window" ]] || fail "cell corner not window colour"
[[ $(pixel "$out/solved.png" $((ox + 29)) $((oy + 300))) == "000000" ]] || fail "frame line missing"
write_dialog "$files/solved.txt"
wait_gone "ファイルへの書き出し"
expect_file "$files/solved.txt" "$solution_a"

xdotool windowmove "$main" 100 80
xdotool windowsize "$main" 640 650
pause 0.5
placed=$(geometry "$main")
xdotool windowactivate --sync "$main" key alt+F4
finish "Alt+F4"
[[ -f "$XDG_CONFIG_HOME/Ostrelle/Mirabon.conf" ]] || fail "no settings file after the first run"

# ---- second run: placement, paths and histories as the first run left them
env PATH=/nonexistent "${wrapper[@]}" "$program" &
pid=$!
main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear again"
pause 0.5
[[ $(geometry "$main") == "$placed" ]] || fail "placement $(geometry "$main"), expected $placed"

# The read history's second entry is b.txt; the write history's second is clicks.txt.
click "$main" 197 53
dialog=$(find_window "ファイルからの読み込み") || fail "the read dialog did not appear"
click "$dialog" 200 39
xdotool key Down
pause 0.2
import -window root "$out/read-dialog.png"
click "$dialog" 135 122
wait_gone "ファイルからの読み込み"
click "$main" 369 22
dialog=$(find_window "ファイルへの書き出し") || fail "the write dialog did not appear"
click "$dialog" 200 52
xdotool key Down
pause 0.2
click "$dialog" 146 135
question=$(find_window "警告") || fail "no overwrite question for clicks.txt"
xdotool windowactivate --sync "$question" key Return
wait_gone "ファイルへの書き出し"
expect_file "$files/clicks.txt" "$(zeros "$puzzle_b")"

# A puzzle with several solutions gets a line under the board; reading a
# file takes it away. After 解がありません the givens to blame are light red.
click "$main" 168 22                           # 解く
note_shown "$main" || fail "no note under a board with several solutions"
read_dialog "$files/core.txt"
note_shown "$main" && fail "the note stayed after reading a file"
click "$main" 168 22
box=$(find_window "Mirabon") || fail "no message box for a puzzle without solution"
xdotool windowactivate --sync "$box" key Return
wait_gone "Mirabon"
note_shown "$main" || fail "no note after 解がありません"
read -r ox oy _ _ < <(geometry "$main")
[[ $(pixel "$out/note.png" $((ox + 235)) $((oy + 255))) == "FFD0D0" ]] || fail "r4c5 not marked"
[[ $(pixel "$out/note.png" $((ox + 85)) $((oy + 255))) != "FFD0D0" ]] || fail "r4c2 marked"

# Paste: the line form copied with xclip, then Ctrl+V.
printf '%s\n' "$puzzle_a" | xclip -selection clipboard
xdotool windowactivate --sync "$main" key ctrl+v
pause 0.3
note_shown "$main" && fail "the note stayed after pasting"
write_dialog "$files/pasted.txt"
wait_gone "ファイルへの書き出し"
expect_file "$files/pasted.txt" "$(zeros "$puzzle_a")"

# ヘルプ where no program can open the page (no xdg-open on the PATH): an error box.
click "$main" 510 53
box=$(find_window "エラー") || fail "no message when the help page cannot be opened"
xdotool windowactivate --sync "$box" key Return
wait_gone "エラー"

click "$main" 510 22                           # 閉じる
finish "the close button"
stored() { sed -n "s/^$1=//p" "$XDG_CONFIG_HOME/Ostrelle/Mirabon.conf"; }
normal="$(stored Left) $(stored Top) $(stored Width) $(stored Height)"

# ---- third and fourth runs: closed while maximised, the normal placement is kept and
# comes back exactly when the window is restored; nothing drifts.
toggle_maximised() {  # a double click on the title bar
  local x y
  read -r x y _ _ < <(geometry "$main")
  xdotool mousemove $((x + 150)) $((y - 8)) click --repeat 2 --delay 80 1
  pause 1
}
"${wrapper[@]}" "$program" &
pid=$!
main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear for maximising"
toggle_maximised
[[ $(geometry "$main") != "$placed" ]] || fail "the window did not maximise"
xdotool windowactivate --sync "$main" key alt+F4
finish "Alt+F4 while maximised"
[[ "$(stored Left) $(stored Top) $(stored Width) $(stored Height)" == "$normal" ]] ||
  fail "maximised close stored $(stored Left) $(stored Top) $(stored Width) $(stored Height), expected $normal"
[[ $(stored WindowState) == 2 ]] || fail "WindowState $(stored WindowState) after a maximised close"
"${wrapper[@]}" "$program" &
pid=$!
main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear maximised"
toggle_maximised
for _ in $(tries 300); do [[ $(geometry "$main") == "$placed" ]] && break; sleep 0.1; done
[[ $(geometry "$main") == "$placed" ]] || fail "restored to $(geometry "$main"), expected $placed"
xdotool windowactivate --sync "$main" key alt+F4
finish "Alt+F4 after restoring"
[[ "$(stored Left) $(stored Top) $(stored Width) $(stored Height) $(stored WindowState)" == "$normal 0" ]] ||
  fail "the placement drifted to $(stored Left) $(stored Top) $(stored Width) $(stored Height)"

# Only the settings file was written: not Qt's file chooser state, nothing else.
written=$(cd "$XDG_CONFIG_HOME" && find . -type f | sort)
[[ "$written" == "./Ostrelle/Mirabon.conf" ]] || fail "files written: $written"

# ---- fifth run: started with a line-form file; a full-width ５ typed into a
# selected cell, then the arrows move the yellow selection.
printf '%s #1 easy\n' "$puzzle_a" >"$files/line.txt"
"${wrapper[@]}" "$program" "$files/line.txt" &
pid=$!
main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear with a file"
click "$main" 155 125                          # cell (2,0), empty: 1 and selected
# xdotool types a character missing from the keymap by binding it to a spare
# key for the length of the delay; the program must have read the key by then.
xdotool type --delay $((2000 * slow)) "５"
xdotool key --delay 80 Right Down
pause 0.3
import -window root "$out/arrows.png"
read -r ox oy _ _ < <(geometry "$main")
[[ $(pixel "$out/arrows.png" $((ox + 220)) $((oy + 190))) == "FFFF00" ]] || fail "selection not moved to (3,1)"
[[ $(pixel "$out/arrows.png" $((ox + 170)) $((oy + 140))) != "FFFF00" ]] || fail "(2,0) still selected"
write_dialog "$files/started.txt"
wait_gone "ファイルへの書き出し"
expect_file "$files/started.txt" "$(zeros "${puzzle_a:0:2}5${puzzle_a:3}")"
click "$main" 510 22
finish "the close button after starting with a file"

# ---- sixth run: the settings cannot be saved; the question lets the user quit anyway.
mv "$XDG_CONFIG_HOME/Ostrelle" "$out/settings-kept"
echo "a file where the settings folder belongs" >"$XDG_CONFIG_HOME/Ostrelle"
"${wrapper[@]}" "$program" &
pid=$!
main=$(find_window "Mirabon（Ver1.01）") || fail "the main window did not appear without settings"
xdotool windowactivate --sync "$main" key alt+F4
question=$(find_window "警告") || fail "no question when the settings cannot be saved"
xdotool windowactivate --sync "$question" key n
wait_gone "警告"
kill -0 "$pid" 2>/dev/null || fail "No to the question ended the program"
xdotool windowactivate --sync "$main" key alt+F4
question=$(find_window "警告") || fail "no question at the second close"
xdotool windowactivate --sync "$question" key y
finish "quitting without saving"
trap - EXIT
kill $wm 2>/dev/null || true
echo "end-to-end: editing, dialogs, solve, notes, paste, help, settings across runs, maximised, start file and unsaveable passed"
