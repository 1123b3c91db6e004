#!/usr/bin/env bash
# Checks that only a platform's own folder (src/platform/<name>/) speaks to
# that platform: no other file under src/ includes a platform folder's
# header or a header of one system (POSIX, Win32, DOS). The standard C and
# C++ headers are every platform's. Changes nothing; lists each include
# that breaks the rule and fails when there is one.
#
#   tools/platform_include_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Headers of one system: POSIX's own (not the C standard's), the Win32 API's
# and the DOS compilers'.
system_headers='unistd\.h|fcntl\.h|sys/[a-z_/]+\.h|termios\.h|pty\.h|poll\.h|dirent\.h|pwd\.h|grp\.h|dlfcn\.h|spawn\.h|signal\.h|pthread\.h|langinfo\.h|libgen\.h|utmp\.h|vterm\.h|windows\.h|winbase\.h|wincon\.h|winnt\.h|io\.h|direct\.h|process\.h|conio\.h|dos\.h|bios\.h|i86\.h|dpmi\.h'

bad=0
checked=0
while IFS= read -r file; do
  case "$file" in src/platform/*/*) continue ;; esac
  checked=$((checked + 1))
  while IFS= read -r hit; do
    echo "platform include outside src/platform/<name>/: $file: $hit"
    bad=$((bad + 1))
  done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*(<($system_headers)>|\"platform/[^\"/]+/)" "$file" || true)
done < <(git ls-files 'src/*.cpp' 'src/*.h' 'src/*.c')
echo "platform include check: $checked files outside the platform folders, $bad includes of a platform"
[ "$bad" -eq 0 ]
