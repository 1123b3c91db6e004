#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) in their own
# tree, replays every kept regression input, then fuzzes each target for a
# bounded time, all targets at once. A crash is kept under
# tests/fuzz/regressions/<target>/ (so later runs replay it) and fails the run.
#
#   tools/fuzz.sh                 short run: 20 seconds per target
#   tools/fuzz.sh 600             longer run: 10 minutes per target
#   tools/fuzz.sh 60 uu_decode    one target
#
# Environment: TOLMA_FUZZ_BUILD (build tree, default build-fuzz),
# TOLMA_FUZZ_JOBS (build jobs).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLMA_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-20}
shift || true
# -O1 with line tables only, as the sanitizer tree: quicker to build.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DTOLMA_FUZZ=ON -DTOLMA_WERROR="${TOLMA_WERROR:-OFF}" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target fuzz_targets -j "${TOLMA_FUZZ_JOBS:-$(nproc)}"
# The targets are the tests/fuzz/*_fuzz.cpp files; the build lists them.
if [ $# -gt 0 ]; then targets=("$@"); else mapfile -t targets <"$build/tests/fuzz/targets.txt"; fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
results=$(mktemp -d)
for target in "${targets[@]}"; do
  (
    binary="$build/tests/fuzz/fuzz_$target"
    seeds="$root/tests/fuzz/corpus/$target"
    kept="$root/tests/fuzz/regressions/$target"
    work="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target/"
    rm -rf "$artifacts"
    mkdir -p "$work" "$artifacts" "$kept"
    log="$results/$target.log"
    # Every crash found so far must stay fixed.
    mapfile -t regressions < <(find "$kept" -type f ! -name '.keep' | sort)
    if [ ${#regressions[@]} -gt 0 ]; then
      if ! "$binary" -runs=1 "${regressions[@]}" >"$log.replay" 2>&1; then
        echo "$target: a kept regression input fails again:"; tail -30 "$log.replay"
        echo "fail 0 0" >"$results/$target.result"; exit 0
      fi
    fi
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$seeds" >"$log" 2>&1 && ok=1 || ok=0
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
    crashes=0
    for artifact in "$artifacts"*; do
      [ -f "$artifact" ] || continue
      crashes=$((crashes + 1))
      cp "$artifact" "$kept/$(basename "$artifact")"
    done
    if [ "$ok" = 1 ] && [ "$crashes" = 0 ]; then
      echo "pass ${runs:-0} 0" >"$results/$target.result"
    else
      echo "$target: crash (input kept in tests/fuzz/regressions/$target):"; grep -A25 -m1 'ERROR\|property broken\|runtime error' "$log" || tail -30 "$log"
      echo "fail ${runs:-0} $crashes" >"$results/$target.result"
    fi
  ) &
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
  read -r verdict runs crashes <"$results/$target.result" || { verdict=fail; runs=0; crashes=0; }
  printf 'fuzz %-14s %s executions %s crashes %s\n' "$target" "$verdict" "$runs" "$crashes"
  if [ "$verdict" = pass ]; then passed=$((passed + 1)); else failed=$((failed + 1)); status=1; fi
done
rm -rf "$results"
echo "fuzz: $passed passed, $failed failed"
exit $status
