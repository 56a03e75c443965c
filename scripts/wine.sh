# Sourced: `fresh_wine_prefix DIR` makes DIR a fresh Wine prefix for a test run, with no display and
# one wineserver kept up until the script exits. Test discovery runs the .exe files at build time,
# so it comes before the build.
fresh_wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true' EXIT
  quiet wineboot -i
}
