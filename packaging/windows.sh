#!/usr/bin/env bash
# Builds the Windows package, build-win-ui/unitedit-<version>-windows-x64.zip: unitedit.exe and
# unitedit-cli.exe cross-built with mingw-w64 against a static Qt, the README, the licences and
# the sample game. On the way it runs the window's tests under Wine (offscreen).
#
# The static Qt is built once from Debian's own source of the Qt the Linux build uses (Debian's
# patches applied) into a cache, ${XDG_CACHE_HOME:-~/.cache}/unitedit/qt-win-<key>, and reused
# while the key (Qt's source version, the compilers, the host Qt, the configure line) stays the
# same. The first run takes about 35 minutes more on two cores for it.
# UE_QT_WIN=FOLDER builds against a static Qt of one's own instead. Fails when a step or a test
# fails. UE_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
. scripts/quiet.sh
. scripts/wine.sh
scripts/setup.sh zip
root=$PWD
build=$root/build-win-ui
werror=${UE_WERROR:-OFF}
jobs=$(nproc)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/unitedit
mkdir -p "$cache"
toolchain=$root/cmake/windows-x64.cmake

# Widgets and QTest only; what the editor does not use stays out. The Debian tarball has no
# wintab: no tablet events. Without direct2d, directwrite3 must go too or the platform plugin
# fails to link.
qt_options=(-release -static -static-runtime -nomake tests -nomake examples
  -no-feature-sql -no-feature-network -no-dbus -no-opengl -no-feature-concurrent -no-feature-xml
  -no-feature-printsupport -feature-testlib -no-feature-tabletevent -no-feature-vulkan
  -no-feature-direct2d -no-feature-directwrite3 -no-feature-zstd -no-icu
  -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -no-libjpeg)

# The address of the machine's own Debian archive, for the source of the same release.
debian_mirror() {
  local uri
  uri=$(awk '/^URIs:/ {u=$2} /^Suites:/ && / bookworm( |$)/ {print u; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$uri" ] || uri=$(awk '$1=="deb" && $3=="bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

# Fetches Debian's qt6-base source with a sources list of its own, leaving the system's alone;
# prints the .dsc.
fetch_qt_source() {
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$cache/qt-src"
  echo "deb-src $(debian_mirror) bookworm main" >"$apt/sources.list"
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  quiet apt-get "${opts[@]}" update
  (cd "$cache/qt-src" && quiet apt-get "${opts[@]}" source --download-only qt6-base)
  ls -t "$cache"/qt-src/qt6-base_*.dsc | head -n1
}

# Builds and installs the static Qt into $qt unless the cache has it.
build_qt() {
  local dsc=$1
  [ -f "$qt/.complete" ] && return 0
  local src=$cache/qt-src/${dsc##*/}
  src=${src%.dsc}
  local work=$qt.build
  rm -rf "$src" "$work" "$qt"
  # dpkg-source applies Debian's patches in the order of debian/patches/series.
  quiet dpkg-source -x "$dsc" "$src"
  [ -s "$src/.pc/applied-patches" ] || { echo "Debian's patches were not applied to $src" >&2; return 1; }
  mkdir -p "$work"
  echo "== static Qt for Windows into $qt (once; about 35 minutes on two cores)"
  (cd "$work" && quiet nice -n 10 "$src/configure" -prefix "$qt" -xplatform win32-g++ -qt-host-path /usr \
    "${qt_options[@]}" -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
  quiet nice -n 10 cmake --build "$work" --parallel "$jobs"
  quiet cmake --install "$work"
  touch "$qt/.complete"
  rm -rf "$work" "$src"
}

dsc=$(fetch_qt_source)
qt_version=$(awk '/^Version:/ {print $2; exit}' "$dsc")
if [ -n "${UE_QT_WIN:-}" ]; then
  # A static Qt of the user's own (the LGPL's relinking).
  qt=$(readlink -f "$UE_QT_WIN")
  qt_version="$qt_version, replaced by the Qt in $qt"
else
  # The host tools (moc, rcc) come from Debian's Qt and must be of the same version.
  host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
  key=$(printf '%s\n' "$qt_version" "$host_qt" "$(x86_64-w64-mingw32-g++-posix --version | head -n1)" \
    "${qt_options[*]}" "$(cat "$toolchain")" | sha256sum | cut -c1-16)
  qt=$cache/qt-win-$key
  build_qt "$dsc"
fi
echo "== Qt for Windows: $qt"

fresh_wine_prefix "$build/wine"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Qt's own toolchain file finds the static Qt and chains to ours, named here rather than where the
# cached Qt was built from.
quiet "$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DUE_WERROR="$werror" ${launcher[@]+"${launcher[@]}"}
echo "== unitedit.exe, unitedit-cli.exe and the window's tests"
quiet_build nice -n 10 cmake --build "$build" -j"$jobs" --target unitedit unitedit-cli ui_tests sample_game
echo "== the window's tests under Wine (offscreen)"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build/tests/ui" --output-on-failure -j"$jobs"

echo "== the package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=unitedit-$version-windows-x64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage/licenses"
for exe in ui/unitedit.exe ui/unitedit-cli.exe; do
  x86_64-w64-mingw32-strip -o "$stage/${exe##*/}" "$build/$exe"
done
cp README.md "$stage/"
cp -r "$build/ui/examples" "$stage/"
rm -f "$stage/examples/sample.stamp"
# What the programs carry of others' work, and their terms (packaging/windows-licenses.txt).
lic=$stage/licenses
{
  cat packaging/windows-licenses.txt
  echo
  echo "Built from:"
  echo "  Qt: Debian's qt6-base $qt_version source, configured with: ${qt_options[*]}"
  echo "  fonts: Debian's fonts-wine $(dpkg-query -W -f='${Version}' fonts-wine)"
  echo "  compiler: $(x86_64-w64-mingw32-g++-posix --version | head -n1), mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-common)"
} >"$lic/README.txt"
cp /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3 /usr/share/common-licenses/LGPL-2.1 "$lic/"
tar -xJOf "${dsc%.dsc}.debian.tar.xz" debian/copyright >"$lic/qt6-base.copyright"
cp /usr/share/doc/fonts-wine/copyright "$lic/fonts-wine.copyright"
cp /usr/share/doc/mingw-w64-common/copyright "$lic/mingw-w64.copyright"
cp /usr/share/doc/libcli11-dev/copyright "$lic/cli11.copyright"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$lic/nlohmann-json.copyright"
rm -f "$build/$name.zip"
(cd "$build/package" && quiet zip -r -9 "$build/$name.zip" "$name")
echo "$build/$name.zip"
