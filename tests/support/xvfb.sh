# Shell helpers for running the programs under a virtual X server. Source
# it from bash, then:
#
#   xvfb_require Xvfb xdotool import   # exit 77 (skipped) if one is missing
#   x_session                          # $work, and everything below ended on exit
#   xvfb_start 1024x768 "$work"        # sets DISPLAY and xvfb_pid, or returns 1
#   x_window_id "Garden studio"        # prints the id of a window by name
#   x_shot out.png                     # the whole screen
#   x_differ a.png b.png               # how many pixels differ
#   stop_program "$pid"                # a program started under timeout, gone
#
# x_session ends, when the script exits, the program whose pid is in
# $app_pid (started under timeout), the processes in the array also_stop
# (a window manager, say) and the X server, and removes $work.
#
# Every wait is bounded; a helper that gives up returns non-zero and says
# why on stderr, and the caller decides what that means.

# Exits with 77, the code ctest reads as "skipped", when a tool is missing.
xvfb_require() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# Starts Xvfb with one screen of size $1 (WxH), its log in folder $2, and
# waits until it answers. Xvfb picks a free display number itself and
# writes it to the pipe file. -noreset: by default the server resets when
# its last client leaves, and probes (xdotool, xwininfo) come and go; a
# program that connects during such a reset is refused.
xvfb_start() {
  local size=$1 dir=$2 number=""
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    number=$(head -n1 "$dir/display" 2>/dev/null)
    [ -n "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    cat "$dir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
  for _ in $(seq 1 50); do
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the X server on $DISPLAY does not answer" >&2
  return 1
}

x_session() {
  work=$(mktemp -d)
  app_pid=""
  xvfb_pid=""
  also_stop=()
  trap x_session_end EXIT
}

x_session_end() {
  local pid
  for pid in "${also_stop[@]}"; do kill "$pid" 2>/dev/null; done
  stop_program "$app_pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}

# Ends a program started as `timeout ... program &` (pid $1): the program
# itself first, then timeout.
stop_program() {
  local pid=$1 child
  [ -n "$pid" ] || return 0
  for child in $(pgrep -P "$pid" 2>/dev/null); do kill -KILL "$child" 2>/dev/null; done
  kill -KILL "$pid" 2>/dev/null
}

# The id of the first top-level window named exactly $1, or nothing. The
# list comes from xwininfo, which reads UTF-8 window names (SDL sets those)
# where xdotool's search does not.
x_window_id() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | head -n1 | awk '{print $1}'
}

x_shot() { import -window root "$1" 2>/dev/null; }

# The number of pixels that differ between two pictures of one size;
# nothing when they cannot be compared (a test of it is then false).
x_differ() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)
  n=${n%%.*}
  [[ "$n" =~ ^[0-9]+$ ]] && echo "$n"
}
