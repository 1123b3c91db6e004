#!/bin/sh
# lintian finds nothing in the package: no error, no warning, and no
# pedantic or informational tag either.
set -u
deb=$(ls "$1"/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "no package in $1"; exit 1; }
tags=$(lintian --info --pedantic --tag-display-limit 0 "$deb" 2>&1 |
    grep -v '^running with root privileges is not recommended!$')
if [ -n "$tags" ]; then
    echo "$tags"
    exit 1
fi
echo "lintian: no tags for $deb"
