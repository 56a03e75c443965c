#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted, builds, then runs every test
# under the sanitizers, a short pass of every fuzz target, and every test of the build that
# ./run.sh starts.
# UE_WERROR=ON (set by CI) turns compiler warnings into errors; they are shown either way.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
. scripts/quiet.sh
scripts/setup.sh
jobs=$(nproc)
werror=${UE_WERROR:-OFF}

echo "== layout of the sources (.clang-format)"
scripts/format.sh --check

# Everything, the window included, with AddressSanitizer (leaks too) and
# UndefinedBehaviorSanitizer; any report fails the run.
quiet cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DUE_SANITIZE=ON -DUE_BUILD_UI=ON -DUE_WERROR="$werror"
quiet_build cmake --build build-asan -j"$jobs"
echo "== all tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  quiet ctest --test-dir build-asan --output-on-failure -j"$jobs"
echo "passed"

echo "== fuzz pass"
fuzz/pass.sh

quiet cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUE_WERROR="$werror"
quiet_build cmake --build build -j"$jobs"
echo "== all tests"
ctest --test-dir build --output-on-failure -j"$jobs"
