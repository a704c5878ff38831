#!/usr/bin/env bash
# The demo as a user runs it, on an 800 x 600 virtual screen: the question
# answered Yes (Return), so the window is the whole screen, and Mesa's HUD
# writing the frame rate twice a second into a file. Prints
# "fps <median>" over <seconds> after a 3-second warm-up, or
# "skipped: <why>" and exits 1.
#
# Usage: xvfb_fps.sh <garden binary> <run folder> [seconds]
set -uo pipefail

garden=$(realpath "$1")
run_dir=$2
seconds=${3:-10}
title="Generazione di piante varie con frattali 3d"

skip() {
  echo "skipped: $*"
  exit 1
}
for tool in Xvfb xdotool xwininfo timeout; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
source "$(dirname "$0")/../tests/support/xvfb.sh"

x_session

xvfb_start 800x600 "$work" 2>"$work/error" || skip "$(cat "$work/error")"
(cd "$run_dir" && GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=0.5 GALLIUM_HUD_DUMP_DIR="$work" GARDEN_PLATFORM=sdl \
  exec timeout -s KILL $((seconds + 60)) "$garden") >/dev/null 2>&1 &
app_pid=$!

# Answer the question; the key is repeated until the box is gone, in case
# it came before the box took input.
win=""
for _ in $(seq 1 40); do
  sleep 0.25
  kill -0 "$app_pid" 2>/dev/null || skip "the demo ended before its window came up"
  box=$(x_window_id "Video!")
  [ -n "$box" ] && xdotool key --window "$box" Return 2>/dev/null
  win=$(x_window_id "$title")
  [ -n "$win" ] && [ -z "$(x_window_id "Video!")" ] && break
  win=""
done
[ -n "$win" ] || skip "the demo's window did not come up"

sleep $((3 + seconds))
xdotool key --window "$win" Escape 2>/dev/null
# The warm-up is the first 6 values (3 s at two a second).
fps=$(tail -n +7 "$work/fps" 2>/dev/null | sort -g | awk '{ v[NR] = $1 } END {
  if (NR == 0) exit 1
  if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
[ -n "$fps" ] || skip "Mesa's HUD wrote no frame rate"
for _ in $(seq 1 40); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
echo "fps $fps"
