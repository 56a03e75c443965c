#!/usr/bin/env bash
# Installs what is missing, builds, runs the core tests under the sanitizers, then every test.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
. scripts/quiet.sh
scripts/setup.sh
jobs=$(nproc)

# Core and its tests with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the run.
quiet cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DUE_SANITIZE=ON -DUE_BUILD_UI=OFF
quiet cmake --build build-asan -j"$jobs"
echo "== core tests with sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  quiet ctest --test-dir build-asan --output-on-failure -j"$jobs"
echo "passed"

quiet cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
quiet cmake --build build -j"$jobs"
echo "== all tests"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$jobs"
