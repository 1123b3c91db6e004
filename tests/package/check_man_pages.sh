#!/bin/sh
# Each manual page formats without a single warning from man and groff, and
# tolma(1) has every section a reader looks for.
set -u
status=0
for page do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ $? -ne 0 ] || [ -n "$warnings" ]; then
        echo "$page:"
        echo "$warnings"
        status=1
    fi
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES \
    "SEE ALSO"; do
    grep -q "^\.SH \"*$section\"*\$" "$1" || {
        echo "$1: no section $section"
        status=1
    }
done
for reference in 'gpg (1)' 'uuencode (1)'; do
    grep -q "^\.BR $reference" "$1" || {
        echo "$1: SEE ALSO does not name $reference"
        status=1
    }
done
exit $status
