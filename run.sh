#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
. scripts/quiet.sh
scripts/setup.sh
quiet cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
quiet_build cmake --build build --target unitedit -j"$(nproc)"
exec build/ui/unitedit
