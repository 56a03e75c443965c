#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing. Quiet when all are there.
#   scripts/setup.sh [PACKAGE...]   the packages named are installed too (longrun/run.sh: heaptrack)
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  clang libclang-rt-14-dev clang-format-14
  fonts-wine fonts-dejavu-core
  dpkg-dev xvfb xdotool libx11-dev
  lintian appstream desktop-file-utils
  git
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine ninja-build googletest
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
