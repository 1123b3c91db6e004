#!/usr/bin/env bash
# The whole test suite on a fresh Debian machine: installs what is missing,
# builds, and runs every test. Run from the repository's top directory.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
          gnupg pgpgpg sharutils g++-mingw-w64-x86-64 wine wine64 clang libclang-rt-14-dev
          dpkg-dev file lintian man-db mutt neomutt pkg-config clang-format
          nasm lld dosbox lib32stdc++-12-dev libc6-dev-i386 xvfb xdotool x11-apps)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi

# Layout first: every C++ file as .clang-format says.
tools/format_check.sh
# Only a platform's own folder speaks to its system.
tools/platform_include_check.sh

jobs=$(nproc)
# Warnings are errors in every build the test command makes (normal,
# sanitizer, fuzz and the MinGW-w64 cross build).
export TOLMA_WERROR=ON
cmake -S . -B build -G Ninja -DTOLMA_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" </dev/null

# The same suites under AddressSanitizer and UBSan, then a short run of every
# fuzz target (kept crash inputs are replayed first).
tools/sanitize.sh
tools/fuzz.sh 20
