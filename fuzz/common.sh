# Sourced by pass.sh and run.sh: where things are, and the build of the fuzz targets with their seeds.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
# One target per fuzz/<name>_fuzz.cpp, as fuzz/CMakeLists.txt builds them.
targets=()
for f in "$root"/fuzz/*_fuzz.cpp; do
  f=${f##*/}
  targets+=("${f%_fuzz.cpp}")
done
. "$root/scripts/quiet.sh"

# Configures and builds build-fuzz with clang, then writes a fresh seed corpus to build-fuzz/seeds.
build_fuzz() {
  quiet cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DUE_FUZZ=ON -DUE_BUILD_UI=OFF
  quiet_build cmake --build "$build" --target fuzz -j"$(nproc)"
  rm -rf "$build/seeds"
  "$build/fuzz/make_seeds" "$build/seeds"
  mkdir -p "$build/logs"
}

# The corpus folders a target reads besides its own: the seeds and the committed regression cases.
input_dirs() {
  echo "$build/seeds/$1"
  [ -d "$root/fuzz/regressions/$1" ] && echo "$root/fuzz/regressions/$1"
  return 0
}

# Executions from libFuzzer's final statistics in a log.
executions() {
  sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1
}

check_target() {
  local t
  for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done
  echo "Unknown fuzz target: $1 (targets: ${targets[*]})" >&2
  exit 2
}
