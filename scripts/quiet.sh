# Sourced: `quiet CMD...` runs a command silently and shows its output only when it fails.
quiet() {
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
}

# `quiet_build CMD...`: as quiet, but compiler warnings are shown even when the build succeeds.
quiet_build() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
  elif grep -q "warning:" "$log"; then
    grep -B2 -A6 "warning:" "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}
