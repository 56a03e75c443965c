#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted, builds, then runs every test
# under the sanitizers, a short pass of every fuzz target, checks the Debian package of the build
# that ./run.sh starts, runs every test of that build, and last the core's and the command line's
# tests built for Windows, under Wine.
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

# The Debian package, as a desktop user's software centre and a Debian reviewer see it.
echo "== the Debian package (lintian, appstreamcli, desktop-file-validate)"
rm -rf build/deb
quiet cpack --config build/CPackConfig.cmake -G DEB -B build/deb
deb=$(echo build/deb/unitedit_*.deb)
lintian_root=()
[ "$(id -u)" -eq 0 ] && lintian_root=(--allow-root)
lintian "${lintian_root[@]}" --fail-on error "$deb"
dpkg-deb -x "$deb" build/deb/root
quiet appstreamcli validate --no-net build/deb/root/usr/share/metainfo/*.metainfo.xml
desktop-file-validate build/deb/root/usr/share/applications/unitedit.desktop
echo "passed"

echo "== all tests"
ctest --test-dir build --output-on-failure -j"$jobs"

# The core, unitedit-cli.exe and their tests cross-built for 64-bit Windows and run under Wine.
echo "== the core and the command line for Windows, under Wine"
scripts/windows-build.sh
