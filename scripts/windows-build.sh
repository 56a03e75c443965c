#!/usr/bin/env bash
# Cross-builds the core, unitedit-cli.exe and the core's and the command line's tests for 64-bit
# Windows (mingw-w64, static) into build-win/, and runs those tests under Wine: a fresh prefix of
# their own under the build folder, no display, one wineserver kept up for the run.
# Fails when the build or a test fails. UE_WERROR=ON turns warnings into errors, as in ./test.sh.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
. scripts/quiet.sh
. scripts/wine.sh
build=build-win
werror=${UE_WERROR:-OFF}
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

fresh_wine_prefix "$PWD/$build/wine"

quiet cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake -DCMAKE_BUILD_TYPE=Release -G Ninja \
  -DUE_BUILD_UI=OFF -DUE_WERROR="$werror" ${launcher[@]+"${launcher[@]}"}
quiet_build cmake --build "$build" -j"$jobs" --target unitedit-cli core_tests cli_tests
ctest --test-dir "$build" --output-on-failure -j"$jobs"
