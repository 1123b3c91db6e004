#!/usr/bin/env bash
# Runs TOLMA's main menu on a ready demo workspace, so that pressing 1 signs
# a sample message for real (GnuPG behind the PGP 2.x command-line shim).
#
#   tools/demo.sh [--prepare] [DIRECTORY]
#
# DIRECTORY is the workspace, by default demo/ at the top of the checkout.
# It is prepared once: running the script again starts the program there
# again on the same message, files and settings (what Setup changed stays).
# It receives:
#   gnupg/       a throwaway GnuPG home with a demo key pair that has no
#                pass phrase ("TOLMA Demo <demo@example.invalid>")
#   TOLMA.CFG    the configuration (kept when it exists already): PGP is
#                tools/pgp2/pgp, the user name is the demo key's, both
#                kludge lines, the encrypted-message check on, the internal
#                viewer; every path in it absolute
#   MESSAGE.TXT  a sample message (kept when it exists already)
#   DEMO.TAG     a tagline file, DEMO.SIG a signature file (kept likewise)
#   EDITOR.SH    a stand-in editor, only when neither nano nor vi is there
# --prepare makes the workspace and prints the command without starting it.
# On a Debian machine the packages it needs and lacks are installed first
# with apt-get (through sudo when not run as root); the program is built
# (cmake and ninja in build/, or in $TOLMA_BUILD_DIR) when it or the
# configuration tool is missing.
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

# What building the program (its build tree also configures the tests) and
# the demo need: the same names as in tools/test.sh.
packages=(cmake ninja-build g++ pkg-config libvterm-dev libgtest-dev libgmock-dev
          gnupg pgpgpg)
install_missing_packages() {
    command -v dpkg-query >/dev/null 2>&1 || return 0
    local p missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    local sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 ||
            fail "these packages are missing and there is no sudo: ${missing[*]}"
        sudo_cmd=(sudo)
    fi
    echo "demo: installing ${missing[*]} ..."
    "${sudo_cmd[@]}" apt-get update -qq ||
        fail "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" ||
        fail "could not install: ${missing[*]}"
}
install_missing_packages

for tool in gpg pgpgpg; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool is missing; install the Debian packages gnupg and pgpgpg"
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
    command -v cmake >/dev/null 2>&1 || fail "cmake is missing (Debian package cmake)"
    echo "demo: building TOLMA in $build (a minute or two the first time) ..."
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$build" -G Ninja >/dev/null ||
            fail "the build could not be set up; see: cmake -S $top -B $build -G Ninja"
    fi
    # The build's own progress lines show that it is going on.
    cmake --build "$build" --target tolma tolma_make_config ||
        fail "the build failed; see: cmake --build $build"
    program=$(find_program)
fi
[ -n "$program" ] || fail "the build made no tolma program"
[ -x "$make_config" ] || fail "the build made no configuration tool ($make_config)"

work=${1:-$top/demo}
mkdir -p "$work"
work=$(cd "$work" && pwd)
cd "$work"
# Every path in the configuration is absolute, so the program finds its
# files from whatever directory it is started in; a setting holds at most
# 79 characters.
[ ${#work} -le 66 ] ||
    fail "the workspace path $work is too long for the configuration (66 characters at most)"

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
    pgp_path=$work/pgp2/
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
    editor=$work/EDITOR.SH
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
    "This is a sample message for trying TOLMA. The keys of the main menu:" \
    "" \
    "  1    signs it with the demo key; PGP's command line is shown above" \
    "       its output" \
    "  2    encrypts it: give \"$demo_user\" as the recipient" \
    "  3    encrypts and signs it" \
    "  D    decrypts an encrypted message back to its text; on a signed one" \
    "       it checks the signature and turns the text into a quoted reply" \
    "       (every line begins with \"> \"), as for answering it" \
    "  E    edits it, L shows it, U carries a file in it as a UU block" \
    "  Esc  leaves the program, which adds its PID line and tear line" \
    "" \
    "Every run of tools/demo.sh comes back to this workspace as it was left." \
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

# Prepared once: a configuration that is there already (Setup may have
# changed it) is the user's.
[ -e TOLMA.CFG ] || "$make_config" TOLMA.CFG \
    "UserName=$demo_user" \
    "PgpPath=$pgp_path" \
    "EditorPath=$editor" \
    "SignatureFile=$work/DEMO.SIG" \
    "KludgeLine=BOTH" \
    "ViewerPath=NONE" \
    "AutoDetect=1" \
    "DefaultTagFile=$work/DEMO.TAG" \
    "AfterEditUtil=NONE" \
    "TagPath=$work/" \
    "SpellChecker=NONE"

# The message is named from the workspace: a parameter that begins with "/"
# is a switch.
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
if [ "$work" = "$top/demo" ]; then
    echo "demo: to start it again on the same workspace: $top/tools/demo.sh"
else
    printf 'demo: to start it again on the same workspace: %q %q\n' "$top/tools/demo.sh" "$work"
fi
exit $status
