#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build-bench and runs the benchmarks: each
# core path beside its baseline as a ratio, then the window's benchmarks where they exist.
# Arguments go to the core benchmark program, e.g. ./bench.sh --rounds=9 or --benchmark_filter=text.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
. scripts/quiet.sh
scripts/setup.sh
quiet cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
quiet_build cmake --build build-bench -j"$(nproc)"
echo "== core paths against their baselines"
build-bench/bench/core_bench "$@"
if [ -f bench/ui/run.sh ]; then
  echo "== the window"
  bench/ui/run.sh "$PWD/build-bench"
fi
