#!/usr/bin/env bash
# End-to-end run of garden_studio in a virtual X server: the view it draws
# at start is the demo's frame (garden_snapshot's picture of the same size),
# a slider dragged with the mouse in steps changes the garden (a new
# triangle count on stdout and another picture), a seed typed with short
# key presses (Backspace among them) is applied on Return and undone, a
# scatter is added on its page, its count typed, its area made a polygon
# and a corner added and dragged, and all of it undone, a .glb
# is exported through the file field and the Export button (and passes the
# Khronos validator when node and build/npm/node_modules/gltf-validator are
# there), a PNG of the view is saved, and saving it again asks before
# replacing it;
# then a plant is placed by clicking the ground, moved by dragging it, the
# move undone with Ctrl+Z and the garden saved through Ctrl+S's file dialog;
# the window's close request ends the program with exit code 0; the saved
# garden reopens with the same figures, the studio idles at under 5 % of a
# core, and closing with unsaved changes asks first; a studio killed after
# an edit offers it back at the next start. Every wait is bounded.
#
# Usage: studio_e2e.sh <garden_studio> <run folder> <wm_delete helper> <garden_snapshot> <source dir> <build dir>
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -uo pipefail

studio=$(realpath "$1")
run_dir=$2
wm_delete=$(realpath "$3")
snapshot=$(realpath "$4")
source_dir=$5
build_dir=$6

source "$(dirname "$0")/../support/xvfb.sh"
xvfb_require Xvfb xdotool xwininfo import compare convert identify timeout

x_session

fail() {
  echo "FAIL: $*"
  echo "--- studio output"
  cat "$work/out.txt" 2>/dev/null
  x_shot /tmp/e2e_fail.png 2>/dev/null
  exit 1
}

xvfb_start 1280x1024 "$work" 2>"$work/xvfb_error" || fail "$(cat "$work/xvfb_error")"
# Recovery copies go to the test's own folder, never the user's.
export XDG_STATE_HOME="$work/state"

# Waits up to $2 seconds for a line of the studio's output matching the
# extended regular expression $1 after line $3 (default 0); leaves it in
# $line and its number in $line_no.
wait_line() {
  local deadline=$((SECONDS + $2)) after=${3:-0} found
  line=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(tail -n +"$((after + 1))" "$work/out.txt" 2>/dev/null | grep -n -E -m1 "$1")
    if [ -n "$found" ]; then
      line_no=$((after + ${found%%:*}))
      line=${found#*:}
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
lines() { wc -l <"$work/out.txt"; }
triangles() { echo "$1" | grep -oE 'triangles=[0-9]+' | cut -d= -f2; }

# The centre of widget $1, or the point at fraction $2 of its width, in
# the window's coordinates: sets $px $py.
widget() {
  local rect
  rect=$(grep -E "^studio: widget $1 " "$work/out.txt" | head -n1 | cut -d' ' -f4-)
  [ -n "$rect" ] || fail "the studio did not print where '$1' is"
  set -- "$1" "${2:-0.5}" $rect
  px=$(awk -v x="$3" -v w="$5" -v f="$2" 'BEGIN { printf "%d", x + w * f }')
  py=$(( $4 + $6 / 2 ))
}
click() { # widget, fraction of its width
  widget "$1" "${2:-0.5}"
  xdotool mousemove --window "$win" "$px" "$py" click 1
}
type_into() { # widget, text: a click selects the field's whole text, typing replaces it
  click "$1" 0.5
  sleep 0.5
  xdotool type --delay 20 "$2"
  sleep 0.5
}
# Drags from widget $1 at fraction $2 of its width to fraction $3, in six
# steps a frame or more apart, as a hand moves.
drag() {
  local x0 y0 x1 step
  widget "$1" "$2"; x0=$px; y0=$py
  widget "$1" "$3"; x1=$px
  xdotool mousemove --window "$win" "$x0" "$y0" mousedown 1
  for step in 1 2 3 4 5 6; do
    sleep 0.15
    xdotool mousemove --window "$win" $((x0 + (x1 - x0) * step / 6)) "$y0"
  done
  sleep 0.3
  xdotool mouseup 1
}
# The Scatters page shown again (after the Plants page), which lays its
# fields out anew; waits for widget $1 among them, or fails with $2.
show_scatters_again() {
  local after
  after=$(lines)
  click Plants_tab
  sleep 0.5
  click Scatters_tab
  wait_line "^studio: widget $1 " 20 "$after" || fail "$2"
  sleep 0.5
}
shot() { x_shot "$1"; }
changed() { x_differ "$1" "$2"; }

# --- Start -----------------------------------------------------------------
cd "$run_dir" || fail "no run folder $run_dir"
timeout 300 "$studio" --print-widgets --size 1220x800 >"$work/out.txt" 2>&1 &
app_pid=$!
wait_line '^studio: widget ' 60 || fail "the studio did not lay its panel out"
wait_line '^studio: scene=' 5 || fail "the studio did not announce its garden"
start_triangles=$(triangles "$line")
[ "$start_triangles" = 441448 ] || fail "the demo's garden draws 441448 triangles, the studio says $start_triangles"
sleep 1
win=$(x_window_id "untitled - Garden studio")
[ -n "$win" ] || fail "no window titled untitled - Garden studio"

# --- The view is the demo's frame ------------------------------------------
after=$(lines)
click Output_tab
wait_line '^studio: widget Save_picture ' 20 "$after" || fail "the Output tab did not lay out"
sleep 0.5
after=$(lines)
type_into picture_file "$work/start.png"
click Save_picture
wait_line '^studio: picture' 20 "$after" || fail "no picture was saved"
echo "$line" | grep -q "^studio: picture $work/start.png" || fail "$line"
[ "$(identify -format '%wx%h' "$work/start.png")" = 800x800 ] || fail "the picture is not the 800x800 view"
"$snapshot" --size 800x800 --textures "$run_dir" "$work/demo.png" || fail "garden_snapshot failed"
differ=$(changed "$work/start.png" "$work/demo.png")
# The same frame on the same driver; a window's GLX surface and the
# snapshot's EGL pbuffer may round a handful of pixels differently.
[ "$differ" -le 640 ] || fail "the studio's view differs from the demo's frame in $differ of 640000 pixels"
echo "view: $differ pixels differ from garden_snapshot's frame"

# --- A slider changes the garden --------------------------------------------
after=$(lines)
click Garden_tab
wait_line '^studio: widget levels_Fico ' 20 "$after" || fail "the Garden tab did not lay out"
sleep 1
shot "$work/before.png"
after=$(lines)
drag levels_Fico 0.5 0.02
wait_line '^studio: scene=' 30 "$after" || fail "dragging the fig's levels slider changed nothing"
new_triangles=$(triangles "$line")
[ "$new_triangles" -lt "$start_triangles" ] || fail "fewer levels, yet $new_triangles triangles"
echo "fig's levels to 0: $start_triangles -> $new_triangles triangles"
deadline=$((SECONDS + 30))
pixels=0
while [ "$SECONDS" -lt "$deadline" ]; do
  shot "$work/after.png"
  pixels=$(changed "$work/before.png" "$work/after.png")
  [ "$pixels" -gt 5000 ] && break
  sleep 0.5
done
[ "$pixels" -gt 5000 ] || fail "the picture did not change ($pixels pixels)"

# --- A seed typed with short presses, then undone ------------------------------------
after=$(lines)
type_into seed 123456
xdotool key --delay 30 BackSpace BackSpace BackSpace
xdotool type --delay 20 9
xdotool key Return
wait_line '^studio: (scene=|refused)' 60 "$after" || fail "typing a seed changed nothing"
echo "$line" | grep -q ' seed=1239 ' || fail "typed 123456, three Backspaces and 9, got: $line"
after=$(lines)
sleep 0.5
xdotool key ctrl+z
wait_line '^studio: scene=' 60 "$after" || fail "Ctrl+Z did not undo the seed"
echo "$line" | grep -q ' seed=0 ' || fail "undoing the seed gave: $line"

# --- A scatter added, its count typed, both undone ---------------------------------
unscattered=$(triangles "$line")
after=$(lines)
click Scatters_tab
wait_line '^studio: widget Add_a_scatter ' 20 "$after" || fail "the Scatters tab did not lay out"
after=$(lines)
click Add_a_scatter
wait_line '^studio: (scene=|refused)' 60 "$after" || fail "Add a scatter changed nothing"
scattered=$(triangles "$line")
[ -n "$scattered" ] && [ "$scattered" -gt "$unscattered" ] || fail "a scatter of 40 plants added no triangles: $line"
# Its fields are laid out once the page is shown again.
show_scatters_again scatter_count_0 "the scatter's editor did not lay out"
after=$(lines)
type_into scatter_count_0 10
xdotool key Return
wait_line '^studio: (scene=|refused)' 60 "$after" || fail "typing a count changed nothing"
fewer=$(triangles "$line")
[ -n "$fewer" ] && [ "$fewer" -lt "$scattered" ] && [ "$fewer" -gt "$unscattered" ] ||
  fail "10 plants instead of 40: $unscattered < $fewer < $scattered expected"
# The area made a polygon of the rectangle's corners, outlined on the
# ground while the page is open, then a corner added halfway along an edge
# and the next one dragged inwards, a notch in the area: the same 10 plants
# placed elsewhere.
shot "$work/rectangle.png"
after=$(lines)
click scatter_polygon_0
wait_line '^studio: (scene=|refused)' 60 "$after" || fail "making the area a polygon changed nothing"
echo "$line" | grep -q '^studio: scene=' || fail "the rectangle's corners were refused as a polygon: $line"
show_scatters_again scatter_add_corner_0_0 "the polygon's corners did not lay out"
after=$(lines)
click scatter_add_corner_0_0
wait_line '^studio: (scene=|refused)' 60 "$after" || fail "adding a corner changed nothing"
echo "$line" | grep -q '^studio: scene=' || fail "a corner halfway along an edge was refused: $line"
show_scatters_again scatter_corner_0_4 "the fifth corner did not lay out"
after=$(lines)
drag scatter_corner_0_1 0.75 0.95
wait_line '^studio: (scene=|refused)' 60 "$after" || fail "dragging a corner changed nothing"
shot "$work/polygon.png"
changed "$work/rectangle.png" "$work/polygon.png" || fail "the polygon's outline and plants look as the rectangle's did"
for undo in corner-drag corner polygon count scatter; do
  after=$(lines)
  sleep 0.5
  xdotool key ctrl+z
  wait_line '^studio: scene=' 60 "$after" || fail "Ctrl+Z did not undo the $undo"
done
[ "$(triangles "$line")" = "$unscattered" ] || fail "undoing the scatter left $(triangles "$line") triangles"

# --- Export and picture -------------------------------------------------------
after=$(lines)
click Output_tab
wait_line '^studio: widget Save_picture ' 20 "$after" || fail "the Output tab did not lay out again"
sleep 0.5
after=$(lines)
type_into model_file "$work/garden.glb"
click Export
wait_line '^studio: (exported|export failed)' 120 "$after" || fail "no export"
echo "$line" | grep -q "^studio: exported $work/garden.glb" || fail "$line"
[ "$(head -c 4 "$work/garden.glb")" = glTF ] || fail "garden.glb is not a binary glTF file"
modules=${GLTF_VALIDATOR_DIR:-$build_dir/npm/node_modules}
if command -v node >/dev/null && [ -d "$modules/gltf-validator" ]; then
  NODE_PATH="$modules" node "$source_dir/tests/export/validate_gltf.js" "$work/garden.glb" >"$work/report.txt" 2>&1 ||
    { cat "$work/report.txt"; fail "the Khronos validator rejects the export"; }
  echo "validator: $(tail -n1 "$work/report.txt")"
else
  echo "validator not installed: the export's check is skipped"
fi
after=$(lines)
type_into picture_file "$work/changed.png"
click Save_picture
wait_line '^studio: picture' 20 "$after" || fail "no second picture"
[ "$(identify -format '%wx%h' "$work/changed.png")" = 800x800 ] || fail "the second picture is not 800x800"
[ "$(changed "$work/start.png" "$work/changed.png")" -gt 5000 ] || fail "the picture shows the old garden"
# Again to the same file: asked first; kept, then replaced.
stamp=$(stat -c %Y.%s "$work/changed.png")
after=$(lines)
click Save_picture
wait_line '^studio: widget Keep_output ' 20 "$after" || fail "saving over a picture asked nothing"
sleep 0.5
click Keep_output
wait_line '^studio: kept ' 20 "$after" || fail "Keep it did not keep the file"
[ "$(stat -c %Y.%s "$work/changed.png")" = "$stamp" ] || fail "the kept picture was written"
after=$(lines)
click Save_picture
wait_line '^studio: widget Replace_output ' 20 "$after" || fail "saving over a picture asked nothing the second time"
sleep 0.5
click Replace_output
wait_line '^studio: picture' 20 "$after" || fail "Replace wrote no picture"

# --- Compose: place a plant, move it, undo the move, save ------------------------
after=$(lines)
click Plants_tab
wait_line '^studio: widget place_by_clicking ' 20 "$after" || fail "the Plants tab did not lay out"
click place_by_clicking
sleep 1
# A question owns every click while it is open: with placing on, the
# answers to "replace the picture?" (drawn over the garden) add no plant.
after=$(lines)
click Output_tab
wait_line '^studio: widget Save_picture ' 20 "$after" || fail "the Output tab did not lay out again"
for answer in Keep_output Replace_output; do
  after=$(lines)
  click Save_picture
  wait_line "^studio: widget $answer " 20 "$after" || fail "saving over the picture asked nothing ($answer)"
  sleep 0.5
  widget "$answer"
  [ "$px" -lt 800 ] || echo "note: $answer is not over the garden ($px)"
  click "$answer"
  wait_line '^studio: (kept|picture) ' 20 "$after" || fail "$answer did nothing"
  sleep 1
  tail -n +"$((after + 1))" "$work/out.txt" | grep -E '^studio: (scene=|selected )' &&
    fail "clicking $answer over the garden reached it"
done
after=$(lines)
click Plants_tab
wait_line '^studio: widget place_by_clicking ' 20 "$after" || fail "the Plants tab did not lay out again"
sleep 0.5
after=$(lines)
xdotool mousemove --window "$win" 200 650 click 1
wait_line '^studio: scene=' 30 "$after" || fail "clicking the ground with placing on added nothing"
echo "$line" | grep -q ' plants=11 ' || fail "a click added no plant: $line"
placed_triangles=$(triangles "$line")
click place_by_clicking  # placing off: the next press on the plant carries it
sleep 1
after=$(lines)
xdotool mousemove --window "$win" 200 650 mousedown 1
for step in 1 2 3 4 5 6; do
  sleep 0.3
  xdotool mousemove --window "$win" $((200 + step * 15)) $((650 - step * 8))
done
sleep 0.3
xdotool mouseup 1
wait_line '^studio: moved ' 30 "$after" || fail "dragging the new plant did not move it"
moved=$line
echo "$moved"
after=$(lines)
xdotool key ctrl+z
wait_line '^studio: scene=' 30 "$after" || fail "Ctrl+Z undid nothing"
after=$(lines)
xdotool key ctrl+s
wait_line '^studio: widget dialog_path ' 30 "$after" || fail "Ctrl+S on an untitled garden opened no file dialog"
sleep 1
type_into dialog_path "$work/composed.garden"
xdotool key Return
wait_line '^studio: saved ' 30 "$after" || fail "the garden was not saved"
python3 - "$work/composed.garden" "$moved" <<'PY' || fail "the saved garden is not the one composed"
import json, sys
garden = json.load(open(sys.argv[1]))
plants = garden["plants"]
assert len(plants) == 11, len(plants)
assert plants[-1]["kind"] == "fig", plants[-1]
x, z = (float(v) for v in sys.argv[2].split()[-2:])
px, _, pz = plants[-1]["position"]
assert abs(px - x) > 0.05 or abs(pz - z) > 0.05, "the move was not undone"
assert plants[1]["levels"] == 0, "the slider's change was lost"
PY

# --- Close, reopen, and a question before unsaved changes are lost --------------------
"$wm_delete" "$win" || fail "could not send the close request"
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null; do sleep 0.2; done
kill -0 "$app_pid" 2>/dev/null && fail "the studio is still running after the close request of a saved garden"
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q '^studio: closed' "$work/out.txt" || fail "the studio did not close its window"

# The old output goes first, here: the background job's own redirection may
# come after the first look for a line.
: >"$work/out.txt"
timeout 300 "$studio" --print-widgets --size 1220x800 "$work/composed.garden" >>"$work/out.txt" 2>&1 &
app_pid=$!
wait_line '^studio: scene=' 60 || fail "the studio did not open the saved garden"
echo "$line" | grep -q ' plants=11 ' || fail "the reopened garden is not the saved one: $line"
[ "$(triangles "$line")" = "$placed_triangles" ] || fail "reopened: $(triangles "$line") triangles, saved with $placed_triangles"
wait_line '^studio: widget levels_Fico ' 60 || fail "the reopened studio did not lay its panel out"
sleep 1
win=$(x_window_id "composed.garden - Garden studio")
[ -n "$win" ] || fail "no window titled with the opened file"
sleep 3
studio_pid=$(pgrep -P "$app_pid" | head -n1)  # the studio itself, under timeout
[ -n "$studio_pid" ] || fail "no studio process under $app_pid"
ticks() { awk '{ print $14 + $15 }' "/proc/$studio_pid/stat"; }
t0=$(ticks)
sleep 10
idle=$(( $(ticks) - t0 ))
echo "idle: $idle ticks of CPU in 10 s (100 a second is one core)"
[ "$idle" -le 50 ] || fail "the studio used $idle ticks in 10 s while nothing changed (more than 5 % of a core)"

after=$(lines)
drag levels_Fico 0.5 0.9
wait_line '^studio: scene=' 30 "$after" || fail "the slider changed nothing in the reopened garden"
after=$(lines)
"$wm_delete" "$win" || fail "could not send the close request"
wait_line '^studio: widget Discard ' 30 "$after" || fail "closing with unsaved changes asked nothing"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the studio closed without asking about its unsaved changes"
click Discard
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app_pid" 2>/dev/null; do sleep 0.2; done
kill -0 "$app_pid" 2>/dev/null && fail "the studio is still running after Discard"
wait "$app_pid"
code=$?
app_pid=""
[ "$code" -eq 0 ] || fail "exit code $code after Discard"

# --- A killed studio's work comes back ---------------------------------------------
# Edited, then killed once its recovery copy is written; the next start
# offers the copy, and recovering it shows the edited garden.
: >"$work/out.txt"
timeout 300 "$studio" --print-widgets --size 1220x800 "$work/composed.garden" >>"$work/out.txt" 2>&1 &
app_pid=$!
wait_line '^studio: widget levels_Fico ' 60 || fail "the studio did not open the saved garden again"
sleep 1
win=$(x_window_id "composed.garden - Garden studio")
after=$(lines)
drag levels_Fico 0.5 0.9
wait_line '^studio: scene=' 30 "$after" || fail "the slider changed nothing before the kill"
sleep 2  # the drag's last step is the edit kept
edited_triangles=$(triangles "$(grep '^studio: scene=' "$work/out.txt" | tail -n1)")
deadline=$((SECONDS + 20))
while [ "$SECONDS" -lt "$deadline" ] && ! ls "$work"/state/garden/studio-*.recovery >/dev/null 2>&1; do sleep 0.2; done
ls "$work"/state/garden/studio-*.recovery >/dev/null 2>&1 || fail "no recovery copy was written after a change"
studio_pid=$(pgrep -P "$app_pid" | head -n1)
kill -KILL "$studio_pid"
wait "$app_pid" 2>/dev/null
: >"$work/out.txt"
timeout 300 "$studio" --print-widgets --size 1220x800 >>"$work/out.txt" 2>&1 &
app_pid=$!
wait_line '^studio: recovery offered ' 60 || fail "the next start offered no recovery"
wait_line '^studio: widget Recover ' 30 || fail "the recovery question was not laid out"
sleep 1
win=$(x_window_id "untitled - Garden studio")
[ -n "$win" ] || fail "no studio window after the restart"
after=$(lines)
click Recover
wait_line '^studio: scene=' 30 "$after" || fail "Recover showed nothing"
[ "$(triangles "$line")" = "$edited_triangles" ] || fail "recovered $(triangles "$line") triangles, the edit had $edited_triangles"
echo "$line" | grep -q ' plants=11 ' || fail "the recovered garden is not the edited one: $line"
ls "$work"/state/garden/studio-*.recovery.set-aside >/dev/null 2>&1 && fail "a sound copy was set aside"
# The recovered garden is unsaved: a close would ask; the test ends it.
kill -KILL "$(pgrep -P "$app_pid" | head -n1)" 2>/dev/null
wait "$app_pid" 2>/dev/null
app_pid=""
echo "PASS"
