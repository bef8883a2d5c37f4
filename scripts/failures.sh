# shellcheck shell=bash
# Checks that go on after a failure, so that one failure does not hide the next: `fail` tells
# one and counts it in `failures`; the script ends on the count. Source this file.

failures=0

# fail MESSAGE...: one failed check, named after the current `section` where the script has one.
fail() {
    echo "  FAIL ${section:+[$section] }$*" >&2
    failures=$((failures + 1))
}
