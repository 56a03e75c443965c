#!/usr/bin/env bash
# The window's figures, after everything in BUILD_DIR has been built:
#   bench/ui/run.sh BUILD_DIR [ROUNDS]     (default 7 rounds)
# 1. ui_bench: a unit step in the real window against a bare repaint (offscreen platform);
#    table_bench: the table of all units opened and filtered against a bare QTableView.
# 2. Whole processes under Xvfb, for the editor, the floor program (the editor's menu, look, size
#    and open dialog, nothing else) and a bare Qt window: start-up to the first mapped window, and
#    peak resident memory (VmHWM) once a 64-unit document has been opened through File > Open
#    (F3, the path typed, Enter). Medians of interleaved rounds, the order rotated each round.
set -euo pipefail
build=$(readlink -f "${1:?usage: bench/ui/run.sh BUILD_DIR [ROUNDS]}")
rounds=${2:-7}
bin=$build/bench/ui
editor_exe=$build/ui/unitedit

tmp=$(mktemp -d)
xvfb_pid=
running=
cleanup() {
  [ -n "$running" ] && kill -KILL "$running" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# Qt asks for one; without it every program says so.
export XDG_RUNTIME_DIR=$tmp/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

echo "== unit step in the window (ui_bench, offscreen)"
"$bin/ui_bench" --benchmark_min_time=0.3 --benchmark_color=false 2>&1 | grep -Ev '^(\*\*\*|Run on|CPU Caches|  L[0-9]|Load Average|This plugin)|_(mean|stddev|cv) '

echo "== the table of all units against a bare table view (table_bench, offscreen)"
"$bin/table_bench" --benchmark_min_time=0.3 --benchmark_color=false 2>&1 | grep -Ev '^(\*\*\*|Run on|CPU Caches|  L[0-9]|Load Average|This plugin)|_(mean|stddev|cv) '

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  echo "== whole-process figures skipped: missing ${missing[*]} (sudo apt-get install ${missing[*]})"
  exit 0
fi
if [ ! -x "$bin/bench_window_watch" ]; then
  echo "== whole-process figures skipped: bench_window_watch was not built (needs the Xlib headers, libx11-dev)"
  exit 0
fi

# The game folder, and the programs copied beside their own settings file (the editor reads the
# unitedit.ini beside its real path).
"$bin/bench_make_game" "$tmp/game"
mkdir "$tmp/bin"
cp "$editor_exe" "$bin/bench_floor_editor" "$bin/bench_bare_window" "$tmp/bin/"
printf '[General]\r\nQuorvelDir=%s/\r\nQuorvelVersion=0\r\n' "$tmp/game" >"$tmp/bin/unitedit.ini"
unit_file=$tmp/game/LIB/unit0.dat

# A display number of its own: Xvfb picks a free one and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$tmp/display")
unset QT_QPA_PLATFORM

# The caption of the first window, and its start once a document is open (the file's path).
declare -A title=([editor]="Unit Editor - press F3 to open a unit file" [floor]="Floor Editor" [bare]="Bare Window")
declare -A opened=([editor]="Unit Editor - $tmp/" [floor]="Floor Editor - $tmp/")
declare -A exe=([editor]=unitedit [floor]=bench_floor_editor [bare]=bench_bare_window)
declare -A startup startcpu memory

# find_window ARGS...: the first window `xdotool search ARGS` finds, within 20 s. A search walks
# every window, and one that closes meanwhile (a dialog, a menu) fails it with BadWindow: try again.
find_window() {
  local wid
  for _ in $(seq 200); do
    wid=$(xdotool search "$@" 2>/dev/null | head -1) || true
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# run NAME: one run; appends "ms kib" to the program's lists.
run() {
  local name=$1 line pid ms cpu kib wid dialog
  line=$("$bin/bench_window_watch" "${title[$name]}" "$tmp/bin/${exe[$name]}")
  pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$line")
  ms=$(sed -n 's/.*mapped_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  cpu=$(sed -n 's/.*cpu_ms=\([0-9.]*\).*/\1/p' <<<"$line")
  running=$pid
  if [ "$name" != bare ]; then
    wid=$(find_window --onlyvisible --name "^${title[$name]}\$")
    xdotool windowfocus --sync "$wid"
    xdotool key F3
    dialog=$(find_window --onlyvisible --name '^Open$')
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a  # whatever the file name box offers, the typed path replaces it
    xdotool type --delay 1 "$unit_file"
    xdotool key Return
    find_window --name "^${opened[$name]}" >/dev/null ||
      { echo "$name: the document did not open" >&2; exit 1; }
  fi
  sleep 0.5  # the paints that follow
  kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
  running=
  startup[$name]+="$ms "
  startcpu[$name]+="$cpu "
  memory[$name]+="$kib "
}

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=(editor floor bare)
echo "== whole processes under Xvfb ($DISPLAY): $rounds rounds after one unrecorded, order rotated"
for name in "${names[@]}"; do run "$name"; done
unset startup startcpu memory
declare -A startup startcpu memory
for ((r = 0; r < rounds; r++)); do
  for ((k = 0; k < 3; k++)); do run "${names[(r + k) % 3]}"; done
done

declare -A ms cpu kib
for name in "${names[@]}"; do
  ms[$name]=$(median <<<"${startup[$name]}")
  cpu[$name]=$(median <<<"${startcpu[$name]}")
  kib[$name]=$(median <<<"${memory[$name]}")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # NAME ARRAY FORMAT: the median, its ratio to the floor and to the bare program
  local -n v=$2
  printf "%-8s $3 %8s %8s\n" "$1" "${v[$1]}" "$(ratio "${v[$1]}" "${v[floor]}")" "$(ratio "${v[$1]}" "${v[bare]}")"
}
printf '%-8s %15s %8s %8s\n' "" "start-up ms" "x floor" "x bare"
for name in "${names[@]}"; do row "$name" ms '%15.1f'; done
printf '%-8s %15s %8s %8s\n' "" "start-up CPU ms" "x floor" "x bare"
for name in "${names[@]}"; do row "$name" cpu '%15.1f'; done
printf '%-8s %15s %8s %8s\n' "" "peak RSS KiB" "x floor" "x bare"
for name in "${names[@]}"; do row "$name" kib '%15d'; done
cat <<EOF
start-up: process start to the first mapped window (wall clock); start-up CPU: the main thread's
CPU time by then, which waiting for a busy core does not inflate; peak RSS: VmHWM once File > Open
has shown a 64-unit document (the bare window opens nothing). Goals: the editor within 1.1x the
floor in start-up and in peak RSS.
EOF
for name in "${names[@]}"; do
  echo "  $name: start-up ms ${startup[$name]}| CPU ms ${startcpu[$name]}| KiB ${memory[$name]}"
done
