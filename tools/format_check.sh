#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says
# (clang-format 14, Debian's clang-format package). Changes nothing; lists
# each file that differs and fails when there is one.
#
#   tools/format_check.sh            every tracked .cpp, .h and .c file
#   tools/format_check.sh FILE...    only these
#
# To fix a file: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then format=$candidate; break; fi
  done
fi
if [ -z "$format" ]; then
  echo "format check: clang-format is not installed (Debian package clang-format)" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
fi

differ=0
for file in "${files[@]}"; do
  if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    differ=$((differ + 1))
  fi
done
echo "format check: ${#files[@]} files, $differ not formatted ($("$format" --version | head -1))"
[ "$differ" -eq 0 ]
