#!/usr/bin/env bash
# Short, repeatable pass of every fuzz target: a fixed seed and run count over the seed corpus and
# the regression cases. One line per target; a finding prints its log and fails the pass.
set -euo pipefail
. "$(dirname "$(readlink -f "$0")")/common.sh"

runs=${UE_FUZZ_PASS_RUNS:-6000}
build_fuzz

# Addresses reach the fuzzer through the comparisons it watches: without address randomisation
# (where the system allows turning it off) and without corpus reloads, a pass repeats exactly.
fixed=()
setarch "$(uname -m)" -R true 2>/dev/null && fixed=(setarch "$(uname -m)" -R)

failed=0
for t in "${targets[@]}"; do
  # New corpus entries go to a folder of their own, emptied each time, so every pass starts alike.
  scratch="$build/pass/$t"
  rm -rf "$scratch" && mkdir -p "$scratch"
  log="$build/logs/pass-$t.log"
  mapfile -t dirs < <(input_dirs "$t")
  if "${fixed[@]}" "$build/fuzz/${t}_fuzz" -seed=1 -runs="$runs" -reload=0 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$scratch/" "$scratch" "${dirs[@]}" >"$log" 2>&1; then
    echo "fuzz $t: $(executions "$log") runs, no finding"
  else
    echo "fuzz $t: FINDING, input in $scratch/ (log $log)"
    grep -E "invariant failed|ERROR|SUMMARY|^ +#[0-9]+ " "$log" | head -30 >&2 || true
    failed=1
  fi
done
exit $failed
