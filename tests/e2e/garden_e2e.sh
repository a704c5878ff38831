#!/usr/bin/env bash
# End-to-end run of the demo with its real (SDL) backend in a virtual X
# server: answer the full-screen question with the keyboard, turn and zoom
# the garden with left and right drags, check that the picture follows, end
# with Esc; then a second run ends through the window's close request.
# In both runs the garden window is mapped once: the window found first is
# the one that stays. Both runs must exit with code 0. Every wait is bounded.
#
# With a window manager named, both runs happen under it: the full-screen
# window must still cover the screen with no frame, and the windowed one
# must measure 800 x 600 frame included, its client area the rest, with the
# garden's picture drawn from the client area's lower-left corner.
#
# Usage: garden_e2e.sh <garden binary> <run folder> <helper folder> [twm|openbox]
# (the helper folder holds e2e_wm_delete and e2e_wm_running).
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or the window manager
# is missing.
set -uo pipefail

garden=$(realpath "$1")
run_dir=$2
wm_delete=$(realpath "$3/e2e_wm_delete")
wm_running=$(realpath "$3/e2e_wm_running")
wm=${4:-}
title="Generazione di piante varie con frattali 3d"

source "$(dirname "$0")/../support/xvfb.sh"
xvfb_require Xvfb xdotool xwininfo xev import compare convert timeout $wm

x_session
wm_pid=""
xev_pid=""

fail() {
  echo "FAIL: $*"
  if [ -s "$work/garden.log" ]; then
    echo "--- the demo's output (last lines):"
    tail -n 20 "$work/garden.log"
  fi
  if [ -s "$work/wm.log" ]; then
    echo "--- the window manager's output (last lines):"
    tail -n 10 "$work/wm.log"
  fi
  exit 1
}

# The X clients below come back within 15 seconds each, or the run fails
# saying which one hung (an X server that no longer answers them, for
# instance while a client holds a server grab). They run inside command
# substitutions too, so the word goes to the script's own shell by signal.
trap 'fail "$(cat "$work/hung")"' USR1
bounded() {
  local tool=$1
  shift
  timeout 15 "$tool" "$@"
  local rc=$?
  if [ "$rc" = 124 ]; then
    echo "$(basename "$tool") $* did not come back within 15 seconds" >>"$work/hung"
    kill -USR1 $$
  fi
  return "$rc"
}
for tool in xwininfo xdotool import convert compare; do
  path=$(type -P "$tool")
  eval "$tool() { bounded $path \"\$@\"; }"
done

xvfb_start 1024x768 "$work" 2>"$work/xvfb_error" || fail "$(cat "$work/xvfb_error")"
unset GARDEN_PLATFORM

if [ -n "$wm" ]; then
  # The window manager with its own defaults: a user's settings stay out.
  mkdir -p "$work/home"
  HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$wm" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  also_stop+=("$wm_pid")
  for _ in $(seq 1 100); do
    "$wm_running" && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  "$wm_running" || { cat "$work/wm.log"; fail "$wm did not start"; }
  echo "window manager: $wm"
fi

# Leaves the window $1's client area on the screen in $wx $wy $ww $wh, and
# the outer rectangle of the frame around it in $fx $fy $fw $fh: the
# window's ancestor just below the root, its border included (the window
# itself when no window manager framed it).
geometry() {
  local info top=$1 parent
  info=$(xwininfo -id "$1" 2>/dev/null)
  wx=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  wy=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  ww=$(echo "$info" | awk '/^ *Width:/ {print $2}')
  wh=$(echo "$info" | awk '/^ *Height:/ {print $2}')
  for _ in 1 2 3 4 5 6 7 8; do
    parent=$(xwininfo -children -id "$top" 2>/dev/null | awk '/Parent window id/ {print $4}')
    xwininfo -children -id "$top" 2>/dev/null | grep -q 'Parent window id: .*(the root window)' && break
    [ -n "$parent" ] || break
    top=$parent
  done
  frame=$top
  info=$(xwininfo -id "$top" 2>/dev/null)
  # xwininfo's upper-left corner is the one outside the border; its size
  # leaves the border out.
  local border
  border=$(echo "$info" | awk '/Border width/ {print $3}')
  fx=$(echo "$info" | awk '/Absolute upper-left X/ {print $4}')
  fy=$(echo "$info" | awk '/Absolute upper-left Y/ {print $4}')
  fw=$(($(echo "$info" | awk '/^ *Width:/ {print $2}') + 2 * border))
  fh=$(($(echo "$info" | awk '/^ *Height:/ {print $2}') + 2 * border))
}

# Waits up to $2 seconds for a top-level window whose name is $1; leaves
# its id in $found and its geometry as geometry() does.
wait_window() {
  found=""
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(x_window_id "$1")
    if [ -n "$found" ]; then
      geometry "$found"
      return
    fi
    sleep 0.1
  done
}

# Waits up to $1 seconds for the question box to go away.
box_gone() {
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -n "$(x_window_id "Video!")" ] || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to $1 seconds for the demo to end; leaves its exit code (or
# "running") in $code.
wait_exit() {
  code="running"
  local deadline=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"
      code=$?
      app_pid=""
      return
    fi
    sleep 0.1
  done
}

shot() { x_shot "$1"; }
changed() { x_differ "$1" "$2"; }

# Waits up to $1 seconds for the client area to show more than the black
# sky.
wait_picture() {
  local deadline=$((SECONDS + $1)) mean
  while [ "$SECONDS" -lt "$deadline" ]; do
    shot "$work/first.png"
    mean=$(convert "$work/first.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage -colorspace Gray \
      -format "%[fx:int(mean*1000)]" info: 2>/dev/null)
    [ "${mean:-0}" -gt 20 ] && return 0
    sleep 0.5
  done
  return 1
}

# Takes shots into $2 for up to $3 seconds until one differs from $1 by
# more than 500 pixels (one message is handled per frame, so a drag shows
# after as many frames as it has events); leaves the count in
# $changed_pixels.
wait_change() {
  local deadline=$((SECONDS + $3))
  changed_pixels=0
  while [ "$SECONDS" -lt "$deadline" ]; do
    shot "$2"
    changed_pixels=$(changed "$1" "$2")
    changed_pixels=${changed_pixels%%.*}
    [ "${changed_pixels:-0}" -gt 500 ] && return 0
    sleep 0.5
  done
  changed_pixels=${changed_pixels:-0}
}

# Takes shots into $1 for up to $2 seconds until two in a row agree, so the
# input of a drag has been worked off.
wait_stable() {
  local deadline=$((SECONDS + $2)) diff
  shot "$1"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    shot "$work/stable.png"
    diff=$(changed "$1" "$work/stable.png")
    diff=${diff%%.*}
    [ "${diff:-1}" -lt 50 ] && return 0
    cp "$work/stable.png" "$1"
  done
  return 1
}

# Starts the demo from its run folder and answers the question with the
# key $1 (Return: Yes, Escape: No); leaves the garden window's id in $win
# and the question box's in $box. Every window mapped during the run is
# logged (by xev, from before the demo starts) to $work/maps.
start_and_answer() {
  local key=$1
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
  xev -root -event substructure >"$work/maps" 2>/dev/null &
  xev_pid=$!
  also_stop+=("$xev_pid")
  (cd "$run_dir" && exec timeout -s KILL 120 "$garden") >"$work/garden.log" 2>&1 &
  app_pid=$!
  wait_window "Video!" 20
  [ -n "$found" ] || { cat "$work/garden.log"; fail "the full-screen question did not appear"; }
  box=$found
  box_frame=$frame
  # Return takes the box's default answer, Yes: a window of the screen's
  # size; Escape answers No: an 800 x 600 window. The key is sent to the
  # box itself (without a window manager nothing gives it the focus), and
  # repeated (a bounded number of times) until the box is gone, in case it
  # arrived before the box was ready for input.
  xdotool mousemove $((wx + ww / 2)) $((wy + wh / 2))
  for _ in $(seq 1 10); do
    sleep 0.5
    xdotool key --window "$found" "$key" 2>/dev/null
    box_gone 3 && break
  done
  wait_window "$title" 30
  if [ -z "$found" ]; then
    cat "$work/garden.log"
    xwininfo -root -tree | grep '"'
    fail "the garden window did not appear"
  fi
  win=$found
}

# The garden window found first ($win) is the one that stays: the only
# window by its name, mapped, and the only window besides the question box
# mapped during the run, once -- not a first window that is remade, and
# mapped again, when its GL context is made. (Under a window manager the
# root sees the frames mapped: the window's and the box's.)
check_one_window() {
  local named maps
  named=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}')
  [ "$(echo $named)" = "$win" ] || fail "windows named \"$title\": $(echo $named); expected only $win"
  xwininfo -id "$win" 2>/dev/null | grep -q "Map State: IsViewable" || fail "window $win is no longer mapped"
  geometry "$win"
  # xev: "MapNotify event, ..." then "    event 0x..., window 0x..., ..."
  maps=$(awk '/^MapNotify/ { getline; for (i = 1; i < NF; i++) if ($i == "window") print $(i + 1) }' "$work/maps" |
    tr -d , | while read -r id; do [ $((id)) -ne $((box)) ] && [ $((id)) -ne $((box_frame)) ] && echo $((id)); done)
  [ "$(echo $maps)" = "$((frame))" ] ||
    fail "maps during the run besides the question box: $(echo $maps); expected $((frame)) ($frame) once"
  echo "window $win: the only one, mapped once"
}

# The demo's viewport is the size it asked for, 800 x 600, from the client
# area's lower-left corner, so that where a frame takes part of the 800 x
# 600 only the top and right of the picture go: at the start the garden's
# near edge lies 66 rows above the client area's bottom, with a frame or
# without (the camera 20 back and 1 down, tilted 30 degrees, sees the ground
# square's near corners (+-7, 0, 7) at 66.2 pixels above the middle row
# minus 300). Leaves that distance in $margin.
ground_margin() {
  local lit
  shot "$work/margin.png"
  # The lit part of the client area: width x height + left + top.
  lit=$(convert "$work/margin.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage -colorspace Gray -threshold 4% \
    -format "%@" info: 2>/dev/null)
  local h=${lit#*x}
  h=${h%%+*}
  local top=${lit##*+}
  margin=$((wh - top - h))
}

drag() { # drag <button> <x0> <y0> <dx> <dy> within the window
  local button=$1 x=$2 y=$3 dx=$4 dy=$5
  xdotool mousemove "$x" "$y"
  sleep 0.2
  xdotool mousedown "$button"
  for step in 1 2 3 4 5; do
    sleep 0.05
    xdotool mousemove $((x + dx * step / 5)) $((y + dy * step / 5))
  done
  sleep 0.2
  xdotool mouseup "$button"
  sleep 0.5
}

# Run 1: question answered Yes, drags, Esc.
start_and_answer Return
echo "window $win: ${ww}x${wh}+${wx}+${wy}"
[ "$ww" = 1024 ] && [ "$wh" = 768 ] || fail "the full-screen window is ${ww}x${wh}, not the screen's 1024x768"
cx=$((wx + ww / 2))
cy=$((wy + wh / 2))
# The garden is built after the window opens; the first frame follows.
wait_picture 90 || fail "no frame was drawn"
check_one_window
echo "window $win: ${ww}x${wh}+${wx}+${wy}, frame included ${fw}x${fh}+${fx}+${fy}"
[ "$ww ${wh} ${wx} ${wy}" = "1024 768 0 0" ] && [ "$fw ${fh} ${fx} ${fy}" = "1024 768 0 0" ] ||
  fail "the full-screen window does not cover the screen alone: client ${ww}x${wh}+${wx}+${wy}," \
    "frame included ${fw}x${fh}+${fx}+${fy}"
wait_stable "$work/a.png" 30 || fail "the picture changes by itself"
drag 1 "$cx" "$cy" 120 40
wait_change "$work/a.png" "$work/b.png" 30
echo "left drag changed $changed_pixels pixels"
[ "$changed_pixels" -gt 500 ] || fail "a left drag did not turn the garden"
wait_stable "$work/b.png" 30 || fail "the picture does not settle after the drag"
drag 3 "$cx" "$cy" 0 60
wait_change "$work/b.png" "$work/c.png" 30
echo "right drag changed $changed_pixels pixels"
[ "$changed_pixels" -gt 500 ] || fail "a right drag did not move the garden"
kill -0 "$app_pid" 2>/dev/null || fail "the demo ended during the drags"
xdotool mousemove "$cx" "$cy"
xdotool key --clearmodifiers Escape
wait_exit 20
[ "$code" = "0" ] || { cat "$work/garden.log"; fail "after Esc the demo ended with $code"; }
echo "Esc: exit code 0"

# Run 2: question answered No (Escape), then the window's close request.
start_and_answer Escape
echo "window $win: ${ww}x${wh}+${wx}+${wy}"
[ "$ww" -le 800 ] && [ "$wh" -le 600 ] && [ "$ww" -ge 700 ] && [ "$wh" -ge 500 ] ||
  fail "the window asked for with No is ${ww}x${wh}, not about 800x600"
# The GL context is made right after the window; give a window remade for
# it the time to show before checking that none was.
sleep 1
check_one_window
wait_picture 90 || fail "no frame was drawn"
# Framed and sized before its first frame: the window's last geometry.
geometry "$win"
echo "window $win: ${ww}x${wh}+${wx}+${wy}, frame included ${fw}x${fh}+${fx}+${fy}"
# The outer rectangle, frame included, is the 800 x 600 asked for, at the
# screen's top-left corner where the program put it; the client area lies
# inside, all of it without a window manager, less the frame with one.
[ "$fw ${fh} ${fx} ${fy}" = "800 600 0 0" ] ||
  fail "the window asked for with No measures ${fw}x${fh}+${fx}+${fy} frame included, not 800x600+0+0"
[ "$wx" -ge "$fx" ] && [ "$wy" -ge "$fy" ] && [ $((wx + ww)) -le $((fx + fw)) ] && [ $((wy + wh)) -le $((fy + fh)) ] ||
  fail "the client area ${ww}x${wh}+${wx}+${wy} is not inside the frame"
if [ -n "$wm" ]; then
  [ "$ww" -lt 800 ] || [ "$wh" -lt 600 ] || fail "$wm put no frame around the window"
else
  [ "$ww ${wh}" = "800 600" ] || fail "without a window manager the client area is ${ww}x${wh}, not 800x600"
fi
ground_margin
echo "the garden's near edge: $margin rows above the client area's bottom"
[ "$margin" -ge 65 ] && [ "$margin" -le 67 ] ||
  fail "the picture is not drawn from the client area's lower-left corner at its 800x600 size (near edge $margin rows up, not 66)"
"$wm_delete" "$win" || fail "could not send the close request"
# The frame loop takes the request from the queue at its next frame.
wait_exit 90
[ "$code" = "0" ] || { cat "$work/garden.log"; fail "after closing the window the demo ended with $code"; }
echo "close: exit code 0"
echo "PASS"
