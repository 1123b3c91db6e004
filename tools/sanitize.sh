#!/usr/bin/env bash
# The unit, screen and end-to-end suites built with AddressSanitizer and
# UBSan (option TOLMA_SANITIZE) in their own tree, build-asan, and run there.
# Left out: the fault-injection tree (its preloaded library cannot sit in
# front of the sanitizer runtime, so CMake skips it in this build) and the
# tests run under Wine (labels wine and win32: the Windows program is built
# without sanitizers, so they would only repeat the main run; this tree does
# not cross-build it at all).
#
#   tools/sanitize.sh             build and run
#   tools/sanitize.sh -R config   extra ctest arguments are passed on
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLMA_ASAN_BUILD:-$root/build-asan}
jobs=${TOLMA_ASAN_JOBS:-$(nproc)}

# -O1 with line tables only: what the sanitizers need for exact reports, at
# half the compile time of -O2 -g.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLMA_SANITIZE=ON -DTOLMA_WIN32_CROSS=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DTOLMA_WERROR="${TOLMA_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs"

# Any report ends the test that caused it; leaks count as failures too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE 'wine|win32' "$@" </dev/null
