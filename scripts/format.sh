#!/usr/bin/env bash
# Formats every tracked C++ source with the repository's .clang-format (clang-format 14 or later).
#   scripts/format.sh          rewrite the files
#   scripts/format.sh --check  list the files that differ and fail, changing nothing
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
format=$(command -v clang-format-14 || command -v clang-format)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else  # an unpacked copy without git: every source outside the build folders
  mapfile -t files < <(find . \( -name 'build*' -prune \) -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
if [[ ${1:-} == --check ]]; then
  "$format" --dry-run --Werror "${files[@]}"
else
  "$format" -i "${files[@]}"
fi
