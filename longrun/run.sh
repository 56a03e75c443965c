#!/usr/bin/env bash
# Long run of the window (edits, undo, redo, Revert Unit and saves mixed from a fixed seed, checked
# against a model of the same steps): builds unitedit_longrun, runs it once plain and once under heaptrack on
# the offscreen platform, and says whether the heap stayed flat between warm-up (10% of the steps)
# and the end. Exits non-zero when the run fails or the heap grew by more than 5% + 256 KiB.
#
#   longrun/run.sh [STEPS]      (default 5000; one step in 10 a save)
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
. scripts/quiet.sh
scripts/setup.sh heaptrack

steps=${1:-5000}
save_every=10
build=build-longrun
out=$build/longrun-out

quiet cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUE_BUILD_UI=ON
quiet_build cmake --build "$build" --target unitedit_longrun -j"$(nproc)"
prog=$PWD/$build/longrun/unitedit_longrun
rm -rf "$out"
mkdir -p "$out"

# field LINE KEY: the value of KEY=... in LINE.
field() { awk -v k="$2" '{ for (i = 1; i <= NF; i++) { split($i, a, "="); if (a[1] == k) print a[2] } }' <<<"$1"; }
# growth_ok WARM END (KiB): the heap at the end within 5% + 256 KiB of the heap after warm-up.
growth_ok() { [ $(($2 - $1)) -le $(($1 / 20 + 256)) ]; }

echo "== plain run: $steps steps, one in $save_every a save"
if ! "$prog" "$steps" "$save_every" >"$out/plain.log" 2>"$out/plain.err"; then
  cat "$out/plain.err" >&2
  echo "FAILED: the plain run did not finish" >&2
  exit 1
fi
grep -E '^(start|sample|end)' "$out/plain.log"

echo "== the same run under heaptrack"
if ! heaptrack -o "$out/heaptrack" "$prog" "$steps" "$save_every" >"$out/heaptrack.log" 2>&1; then
  tail -20 "$out/heaptrack.log" >&2
  echo "FAILED: the run under heaptrack did not finish" >&2
  exit 1
fi
data=
for f in "$out"/heaptrack.zst "$out"/heaptrack.gz; do [ -f "$f" ] && data=$f; done
[ -n "$data" ] || { echo "FAILED: heaptrack wrote no data file" >&2; exit 1; }
heaptrack_print -f "$data" -p 0 -a 0 -T 0 -M "$out/heaptrack.massif" >"$out/heaptrack-summary.txt" 2>&1
# Where the heap stands at its peak and what is left at exit, for a look when it grows.
heaptrack_print -f "$data" -p 1 -a 0 -T 0 -l 1 -n 10 -s 3 >"$out/heaptrack-sites.txt" 2>&1

plain_warm=$(grep '^warmup' "$out/plain.log")
plain_end=$(grep '^end' "$out/plain.log")
plain_start=$(grep '^start' "$out/plain.log")
plain_done=$(grep '^done' "$out/plain.log")
ht_warm=$(grep '^warmup' "$out/heaptrack.log")
ht_end=$(grep '^end' "$out/heaptrack.log")
ht_done=$(grep '^done' "$out/heaptrack.log")
peak=$(sed -n 's/^peak heap memory consumption: *//p' "$out/heaptrack-summary.txt")
leaked=$(sed -n 's/^total memory leaked: *//p' "$out/heaptrack-summary.txt")
# heaptrack's own view of the application's heap (its bookkeeping left out), at the times the
# program printed its warm-up and end lines: the last snapshot at or before each.
massif_at() {
  awk -v t="$1" '/^time=/ { split($0, a, "="); time = a[2] }
                 /^mem_heap_B=/ { split($0, a, "="); if (time <= t) heap = a[2] }
                 END { printf "%d\n", heap / 1024 }' "$out/heaptrack.massif"
}
ht_massif_warm=$(massif_at "$(awk -v ms="$(field "$ht_warm" ms)" 'BEGIN { print ms / 1000 }')")
ht_massif_end=$(massif_at "$(awk -v ms="$(field "$ht_end" ms)" 'BEGIN { print ms / 1000 }')")

pw=$(field "$plain_warm" heap_kib)
pe=$(field "$plain_end" heap_kib)
verdict=flat
growth_ok "$pw" "$pe" || verdict=GROWS
growth_ok "$ht_massif_warm" "$ht_massif_end" || verdict=GROWS

cat <<EOF

== summary
steps $(field "$plain_done" steps): saves $(field "$plain_done" saves), undos $(field "$plain_done" undos), redos $(field "$plain_done" redos), reverts $(field "$plain_done" reverts); units read back equal to the model: $(field "$plain_done" verified_units)/64
wall time: $(field "$plain_done" seconds) s plain, $(field "$ht_done" seconds) s under heaptrack
RSS (KiB):           start $(field "$plain_start" rss_kib), after warm-up $(field "$plain_warm" rss_kib), end $(field "$plain_end" rss_kib)
heap in use (KiB):   after warm-up (step $(field "$plain_warm" step)) $pw, end $pe   [malloc's count, plain run]
heap (KiB, heaptrack): after warm-up $ht_massif_warm, end $ht_massif_end
heaptrack: peak heap $peak, leaked at exit $leaked
details: $out/ (heaptrack-sites.txt: allocation sites at the peak and of the leaks)
memory: $verdict (limit: growth after warm-up at most 5% + 256 KiB)
EOF
if [ "$verdict" != flat ]; then
  echo "The heap grew. Largest allocation sites at the peak (backtraces in $out/heaptrack-sites.txt):" >&2
  awk '/^PEAK MEMORY CONSUMERS/ { on = 1; next } /^[A-Z ]+$/ { on = 0 }
       on && /peak memory consumed over/ { getline site; print "  " $0 "  " site }' "$out/heaptrack-sites.txt" >&2
  exit 1
fi
