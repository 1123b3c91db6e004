#!/usr/bin/env bash
# Runs TOLMA's main menu on a ready demo workspace, so that pressing 1 signs
# a sample message for real (GnuPG behind the PGP 2.x command-line shim).
#
#   tools/demo.sh [--prepare] [DIRECTORY]
#
# DIRECTORY is the workspace; without it a fresh one is made with mktemp
# under ${TMPDIR:-/tmp} (tolma-demo.XXXXXX). It receives:
#   gnupg/       a throwaway GnuPG home with a demo key pair that has no
#                pass phrase ("TOLMA Demo <demo@example.invalid>")
#   TOLMA.CFG    the configuration: PGP is tools/pgp2/pgp, the user name is
#                the demo key's, both kludge lines, the encrypted-message
#                check on, the internal viewer
#   MESSAGE.TXT  a sample message (kept when it exists already)
#   DEMO.TAG     a tagline file, DEMO.SIG a signature file (kept likewise)
#   EDITOR.SH    a stand-in editor, only when neither nano nor vi is there
# --prepare makes the workspace and prints the command without starting it.
# The program is built first (cmake and ninja in build/, or in
# $TOLMA_BUILD_DIR) when it or the configuration tool is missing.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLMA_BUILD_DIR:-$top/build}
case $build in
    /*) ;;
    *) build="$PWD/$build" ;;
esac
demo_user="TOLMA Demo"
demo_user_id="$demo_user <demo@example.invalid>"

fail() {
    echo "demo: $*" >&2
    exit 1
}

prepare_only=0
if [ "${1:-}" = "--prepare" ]; then
    prepare_only=1
    shift
fi
[ $# -le 1 ] || fail "usage: tools/demo.sh [--prepare] [DIRECTORY]"
if [ $prepare_only = 0 ] && { [ ! -t 0 ] || [ ! -t 1 ]; }; then
    fail "TOLMA needs a terminal (80 x 25 or larger) on its input and output"
fi

for tool in gpg pgpgpg; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool is missing; install the Debian packages gnupg and pgpgpg (tools/test.sh does)"
done

# The program is build/tolma, or build/src/tolma where the build keeps its
# programs beside their sources.
find_program() {
    local name
    for name in "$build/tolma" "$build/src/tolma"; do
        if [ -x "$name" ]; then
            echo "$name"
            return 0
        fi
    done
    return 0
}
make_config="$build/tools/make_config/tolma-make-config"

program=$(find_program)
if [ -z "$program" ] || [ ! -x "$make_config" ]; then
    command -v cmake >/dev/null 2>&1 || fail "cmake is missing; run tools/test.sh once to set up"
    echo "demo: building TOLMA in $build ..."
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$build" -G Ninja >/dev/null ||
            fail "the build could not be set up; tools/test.sh installs what it needs"
    fi
    cmake --build "$build" --target tolma tolma_make_config >/dev/null ||
        fail "the build failed; see: cmake --build $build"
    program=$(find_program)
fi
[ -n "$program" ] || fail "the build made no tolma program"
[ -x "$make_config" ] || fail "the build made no configuration tool ($make_config)"

if [ $# -eq 1 ]; then
    work=$1
    mkdir -p "$work"
    work=$(cd "$work" && pwd)
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/tolma-demo.XXXXXX")
fi
cd "$work"

# GnuPG's chatter (the trust database note) is shown only when it fails.
if ! gnupg_log=$("$top/tools/demo_gnupg.sh" "$work/gnupg" "$demo_user_id" 2>&1); then
    echo "$gnupg_log" >&2
    fail "could not make the demo GnuPG home in $work/gnupg"
fi
export GNUPGHOME="$work/gnupg"

# PgpPath holds at most 79 characters; a longer checkout is reached through
# a small forwarding script inside the workspace.
pgp_path="$top/tools/pgp2/"
if [ ${#pgp_path} -gt 79 ]; then
    mkdir -p pgp2
    printf '#!/bin/sh\nexec %q "$@"\n' "$top/tools/pgp2/pgp" >pgp2/pgp
    chmod 755 pgp2/pgp
    pgp_path=pgp2/
fi

editor=""
for candidate in /usr/bin/nano /usr/bin/vi; do
    if [ -x "$candidate" ]; then
        editor=$candidate
        break
    fi
done
if [ -z "$editor" ]; then
    cat >EDITOR.SH <<'EOF'
#!/bin/sh
# A stand-in editor: shows the message and appends the lines typed.
cat "$1"
echo
echo "--- Type lines to add to the message; an empty line ends."
while IFS= read -r line && [ -n "$line" ]; do
    printf '%s\r\n' "$line" >>"$1"
done
EOF
    chmod 755 EDITOR.SH
    editor=./EDITOR.SH
fi

# Text files of the program's own kind: CR LF line ends.
write_crlf() {
    local name=$1
    shift
    [ -e "$name" ] || printf '%s\r\n' "$@" >"$name"
}

write_crlf MESSAGE.TXT \
    "Hello," \
    "" \
    "This is a sample message for trying TOLMA. Press 1 in the main menu to" \
    "sign it with the demo key; PGP's command line is shown above its output." \
    "Press 2 and give \"$demo_user\" as the recipient to encrypt it to the" \
    "demo key, and D to decrypt it again. Esc leaves the program, which then" \
    "adds its PID line and tear line." \
    "" \
    "Regards," \
    "$demo_user"
write_crlf DEMO.TAG \
    "A signed message is a promise kept in writing." \
    "Encryption: because postcards are for holidays." \
    "My other key is a pass phrase." \
    "Trust, but verify the signature." \
    "There is no place like 127.0.0.1."
write_crlf DEMO.SIG \
    "-- " \
    "$demo_user_id" \
    "Written on @DOW@, @D@ at @T@"

"$make_config" TOLMA.CFG \
    "UserName=$demo_user" \
    "PgpPath=$pgp_path" \
    "EditorPath=$editor" \
    "SignatureFile=DEMO.SIG" \
    "KludgeLine=BOTH" \
    "ViewerPath=NONE" \
    "AutoDetect=1" \
    "DefaultTagFile=DEMO.TAG" \
    "AfterEditUtil=NONE" \
    "TagPath=./" \
    "SpellChecker=NONE"

command=("$program" MESSAGE.TXT "/C$work/TOLMA.CFG")
echo "demo: workspace $work"
if [ $prepare_only = 1 ]; then
    printf 'demo: to start it: cd %q && GNUPGHOME=%q' "$work" "$GNUPGHOME"
    printf ' %q' "${command[@]}"
    echo
    gpgconf --kill gpg-agent 2>/dev/null || true
    exit 0
fi
status=0
"${command[@]}" || status=$?
gpgconf --kill gpg-agent 2>/dev/null || true
echo "demo: the message is $work/MESSAGE.TXT (exit code $status)"
exit $status
