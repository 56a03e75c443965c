#!/usr/bin/env bash
# Longer fuzz campaigns: fuzz/run.sh SECONDS [target...] (default: every target).
# The targets named run side by side, one process each, so name no more than there are cores.
# Each keeps a growing corpus in build-fuzz/corpus/<target> from one campaign to the next; an
# input that fails lands in build-fuzz/findings/<target>/, to become a regression case in
# fuzz/regressions/<target>/ once the fault is fixed.
set -euo pipefail
. "$(dirname "$(readlink -f "$0")")/common.sh"

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [target...]   targets: ${targets[*]}" >&2
  exit 2
fi
seconds=$1
shift
chosen=("$@")
[ ${#chosen[@]} -eq 0 ] && chosen=("${targets[@]}")
for t in "${chosen[@]}"; do check_target "$t"; done

build_fuzz

pids=()
for t in "${chosen[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  mapfile -t dirs < <(input_dirs "$t")
  # The unit file target also gets inputs of more records than a file may hold.
  extra=()
  [ "$t" = unitfile ] && extra=(-max_len=6400)
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -use_value_profile=1 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" "${extra[@]}" "$build/corpus/$t" "${dirs[@]}" \
    >"$build/logs/run-$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!chosen[@]}"; do
  t=${chosen[$i]}
  log="$build/logs/run-$t.log"
  if wait "${pids[$i]}"; then result="no finding"; else result="FINDING"; failed=1; fi
  echo "fuzz $t: $(executions "$log") executions in ${seconds}s, $result," \
    "$(find "$build/findings/$t" -type f | wc -l) file(s) in build-fuzz/findings/$t (log $log)"
done
exit $failed
