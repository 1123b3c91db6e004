#!/bin/sh
# Makes a fresh, scratch Wine prefix for one test run (no display needed),
# or, with "stop", ends its Wine server.
set -eu
prefix="$1"
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if [ "${2:-}" = stop ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi
wineserver -k 2>/dev/null || true
rm -rf "$prefix"
wineboot -i >/dev/null 2>&1 </dev/null
# The server of the boot must be gone before the tests' first run.
wineserver -w
test -d "$prefix/drive_c/windows"
