#!/usr/bin/env bash
# The release made twice (`cmake --workflow --preset dist`), at once, from two clones of this
# checkout that differ in path (one under a folder named build), time zone, locale (one Turkish),
# umask, user (where the stage runs as root), jobs and start time: every artifact, and the two
# programs themselves, must come out byte for byte the same. On a difference the stage names the
# first member that differs (diffoscope shows it all, where installed).
#
# Neither build shares anything with another stage's: each has its own clone and build folder.
set -euo pipefail
export LC_ALL=C.UTF-8
# The listings below show times in UTC; each build sets its own zone.
export TZ=UTC
cd "$(dirname "$0")/../.."
root=$PWD

tmp=$(mktemp -d /tmp/tuvo-reproducible.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"

# The Turkish locale, whose dotted and dotless I break case-insensitive keyword matching.
turkish=tr_TR.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'tr_TR\.utf-\?8'; then
    if [ "$(id -u)" -eq 0 ]; then
        localedef -i tr_TR -f UTF-8 "$turkish"
    else
        echo "FAIL: the locale $turkish is missing; run as root or install it" >&2
        exit 1
    fi
fi

# Two clones of what is checked out here, tracked changes not yet committed included.
clone() {
    git clone -q --no-hardlinks "$root" "$1"
    git -C "$root" diff HEAD --binary >"$tmp/changes.diff"
    if [ -s "$tmp/changes.diff" ]; then
        git -C "$1" apply --index "$tmp/changes.diff"
    fi
}
one=$tmp/one/tuvocalc
two=$tmp/build/two/tuvocalc
mkdir -p "$tmp/one" "$tmp/build/two"
clone "$one"
clone "$two"
mkdir -p "$one.home" "$two.home"

# The second build as another user where the stage may switch users.
as_other=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$tmp/build"
    as_other=(runuser -u nobody --)
fi

jobs=$(nproc)
build() {
    local dir=$1 zone=$2 locale=$3 mask=$4 parallel=$5
    shift 5
    # The umask is set last, as the other user, since switching users may set one of its own.
    (
        cd "$dir"
        "$@" env -u SOURCE_DATE_EPOCH HOME="$dir.home" TZ="$zone" LANG="$locale" \
            LC_ALL="$locale" CMAKE_BUILD_PARALLEL_LEVEL="$parallel" \
            sh -c 'umask "$1" && exec cmake --workflow --preset dist' sh "$mask"
    ) >"$dir.log" 2>&1
}
start=$SECONDS
build "$one" UTC C.UTF-8 022 "$(( (jobs + 1) / 2 ))" &
first=$!
# A later start: no time of the build may get in.
sleep 3
build "$two" Pacific/Kiritimati "$turkish" 002 1 "${as_other[@]+"${as_other[@]}"}" &
second=$!
failed=0
wait "$first" || { tail -n 40 "$one.log"; echo "FAIL: the release build in $one" >&2; failed=1; }
wait "$second" || { tail -n 40 "$two.log"; echo "FAIL: the release build in $two" >&2; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "reproducible: two release builds in $((SECONDS - start)) s"

# The first member in which two archives differ, for the failure message.
first_difference() {
    local a=$1 b=$2 work=$tmp/diff
    rm -rf "$work"
    mkdir -p "$work/a" "$work/b"
    case $a in
    *.deb)
        (cd "$work/a" && ar x "$a") && (cd "$work/b" && ar x "$b")
        local member
        for member in $(ar t "$a"); do
            cmp -s "$work/a/$member" "$work/b/$member" && continue
            case $member in
            *.tar.*)
                diff <(tar -tvf "$work/a/$member" --full-time) <(tar -tvf "$work/b/$member" --full-time) | head -n 4
                mkdir "$work/a/x" "$work/b/x"
                tar -xf "$work/a/$member" -C "$work/a/x" && tar -xf "$work/b/$member" -C "$work/b/x"
                diff -rq "$work/a/x" "$work/b/x" | head -n 1
                ;;
            esac
            echo "member $member"
            return
        done
        echo "the ar headers"
        ;;
    *.zip)
        diff <(unzip -Zv "$a" | grep -v '^Archive:') <(unzip -Zv "$b" | grep -v '^Archive:') | head -n 4
        unzip -q "$a" -d "$work/a" && unzip -q "$b" -d "$work/b" && diff -rq "$work/a" "$work/b" | head -n 1
        ;;
    *.tar.xz)
        diff <(tar -tvJf "$a" --full-time) <(tar -tvJf "$b" --full-time) | head -n 4
        tar -xJf "$a" -C "$work/a" && tar -xJf "$b" -C "$work/b" && diff -rq "$work/a" "$work/b" | head -n 1
        ;;
    *)
        cmp "$a" "$b" | head -n 1
        ;;
    esac
}

# The artifacts, and the Linux and Windows programs as built, before any packaging.
artifacts=(TUVOCalc tuvo windows/TUVOCalc.exe windows/tuvo.exe)
for path in "$one"/build/dist/dist/*; do
    artifacts+=("dist/${path##*/}")
done
diff <(cd "$one/build/dist/dist" && ls) <(cd "$two/build/dist/dist" && ls) \
    || { echo "FAIL: the two builds made different artifacts (above)" >&2; exit 1; }
for name in tuvocalc-1.0.0.tar.xz SHA256SUMS; do
    [ -f "$one/build/dist/dist/$name" ] || { echo "FAIL: the release has no $name" >&2; failed=1; }
done
for artifact in "${artifacts[@]}"; do
    a=$one/build/dist/$artifact
    b=$two/build/dist/$artifact
    if cmp -s "$a" "$b"; then
        echo "same: $artifact $(sha256sum <"$a" | cut -c1-64)"
        continue
    fi
    echo "FAIL: $artifact differs between $a and $b: $(first_difference "$a" "$b" | tr '\n' ' ')" >&2
    if command -v diffoscope >/dev/null; then
        diffoscope --text - --max-report-size 200000 "$a" "$b" | head -n 200 || true
    fi
    failed=1
done
(cd "$one/build/dist/dist" && sha256sum --check --quiet SHA256SUMS) \
    || { echo "FAIL: SHA256SUMS does not match the release" >&2; failed=1; }

# Neither build had SOURCE_DATE_EPOCH: their one time stamp is the changelog's release date.
release_date=$(sed -n 's/^## [^ ]* (\([0-9-]*\))$/\1/p' CHANGELOG.md | head -n 1)
dist=$one/build/dist/dist
stamps=$(dpkg-deb --fsys-tarfile "$dist"/tuvocalc_*.deb | tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
[ "$stamps" = "$release_date 00:00:00" ] \
    || { echo "FAIL: the .deb's files are stamped '$stamps', not $release_date 00:00:00" >&2; failed=1; }
stamps=$(tar -tvJf "$dist"/tuvocalc-*.tar.xz --full-time | awk '{ print $4, $5 }' | sort -u)
[ "$stamps" = "$release_date 00:00:00" ] \
    || { echo "FAIL: the source tarball's files are stamped '$stamps'" >&2; failed=1; }
pe_stamp=$(x86_64-w64-mingw32-objdump -p "$one/build/dist/windows/TUVOCalc.exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
[ "$(date -u -d "$pe_stamp" +%F)" = "$release_date" ] \
    || { echo "FAIL: TUVOCalc.exe is stamped $pe_stamp, not $release_date" >&2; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "reproducible: every artifact the same"
