#!/bin/sh
# Makes a throwaway GnuPG home holding a demo key pair without a pass phrase,
# for trying TOLMA and for its tests. Never use such a key for real mail.
#
#   tools/demo_gnupg.sh DIRECTORY [USER-ID]
#
# DIRECTORY is created if missing (mode 0700); USER-ID defaults to
# "TOLMA Demo <demo@example.invalid>". Run it again on the same directory and
# it keeps the key it made. Point GnuPG at it with GNUPGHOME=DIRECTORY; stop
# its agent afterwards with: GNUPGHOME=DIRECTORY gpgconf --kill gpg-agent
set -eu

if [ $# -lt 1 ] || [ -z "$1" ]; then
    echo "usage: $0 DIRECTORY [USER-ID]" >&2
    exit 2
fi
home=$1
user_id=${2:-"TOLMA Demo <demo@example.invalid>"}

if ! command -v gpg >/dev/null 2>&1; then
    echo "$0: gpg is not installed (Debian package gnupg)" >&2
    exit 1
fi

mkdir -p "$home"
chmod 700 "$home"
GNUPGHOME=$home
export GNUPGHOME

if gpg --batch --list-secret-keys -- "$user_id" >/dev/null 2>&1; then
    exit 0
fi
gpg --batch --quiet --no-tty --pinentry-mode loopback --passphrase '' \
    --quick-generate-key "$user_id" future-default default never 2>/dev/null
gpg --batch --list-secret-keys -- "$user_id" >/dev/null 2>&1
