#!/usr/bin/env bash
# A Debian 13 (trixie) root to build and test in, made with mmdebstrap and kept under the build
# folder, so that the test command can be run on the newer release as well. Needs root.
#   scripts/debian13-root.sh make          make the root, unless a complete one is there
#   scripts/debian13-root.sh run CMD...    run CMD in the root, in the source tree copied to /src
#   scripts/debian13-root.sh netrun CMD... the same with the machine's network (package installs)
# CMD runs in namespaces of its own: its mounts (/proc, /sys, /dev, /run, /tmp) exist only there
# and go with it, and when it ends the kernel ends every process it left behind (a PID namespace),
# whether it passed, failed or was interrupted. Without "net" it also has a network of its own with
# only loopback, so its X servers and buses never meet the machine's.
# TUVO_DEBIAN13_ROOT overrides where the root is (default build/debian13/root).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
root=${TUVO_DEBIAN13_ROOT:-$repo/build/debian13/root}
stamp=$root/.tuvo-root-complete

[ "$(id -u)" -eq 0 ] || { echo "debian13-root: needs root (mmdebstrap, chroot, mounts)" >&2; exit 1; }

make_root() {
    [ -f "$stamp" ] && return 0
    # Made beside its place and moved there whole, so a run cut short leaves no half root behind
    # that the next run would take for a complete one.
    local new=$root.new
    rm -rf "$new" "$root"
    mkdir -p "$(dirname "$root")"
    echo "debian13-root: making $root with mmdebstrap"
    # In namespaces of its own too, so that nothing mmdebstrap mounts or starts outlives it.
    unshare --mount --pid --fork --kill-child --propagation private --mount-proc \
        mmdebstrap --variant=apt trixie "$new" </dev/null
    touch "$new/${stamp##*/}"
    mv "$new" "$root"
}

# The source tree as it stands, copied to /src afresh: the root's builds never share a build
# folder with the machine's. A clone first, for the stages that build from the commit, then the
# working tree's tracked and new files over it (not what .gitignore leaves out). Outside a git
# checkout (an unpacked source tarball), everything but the build folder.
copy_tree() {
    rm -rf "$root/src"
    if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git clone --quiet --no-hardlinks "$repo" "$root/src"
        git -C "$repo" ls-files -z --cached --others --exclude-standard \
            | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
            | tar -C "$repo" --null -T - -cf - | tar -C "$root/src" -xf -
    else
        mkdir -p "$root/src"
        tar -C "$repo" --exclude=./build -cf - . | tar -C "$root/src" -xf -
    fi
}

enter() {
    local net=$1
    shift
    [ -f "$stamp" ] || { echo "debian13-root: no root at $root; run: $0 make" >&2; exit 1; }
    copy_tree
    # A /tmp of this run's own, on disk beside the root, removed afterwards.
    local tmp
    tmp=$(mktemp -d "$root.tmp.XXXXXX")
    chmod 1777 "$tmp"
    local -a ns=(--mount --pid --fork --kill-child --propagation private)
    [ "$net" = yes ] || ns+=(--net)
    # The inner part runs as PID 1 of the new namespace: what it mounts goes with the namespace.
    # unshare ignores SIGINT and SIGTERM while it waits; it cannot ignore SIGKILL, on which
    # --kill-child ends PID 1 and with it everything in the namespace.
    unshare "${ns[@]}" -- bash -euo pipefail -c '
        root=$1 net=$2 tmp=$3
        shift 3
        # The root a mount point of its own, as / is: a run inside may then make mount
        # namespaces of its own (unshare --mount changes the propagation of /).
        mount --bind "$root" "$root"
        mount --bind "$tmp" "$root/tmp"
        mount -t proc proc "$root/proc"
        mount --rbind /sys "$root/sys"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
        mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        mount -t tmpfs -o mode=0755 tmpfs "$root/run"
        if [ "$net" = yes ]; then
            cp /etc/resolv.conf "$root/etc/resolv.conf"
        else
            ip link set lo up
        fi
        exec chroot "$root" /usr/bin/env -i \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" TUVO_STAGES="${TUVO_STAGES:-}" \
            TUVO_IN_DEBIAN13_ROOT=1 \
            /bin/bash -c "cd /src && exec \"\$@\"" inner "$@"
    ' debian13-root "$root" "$net" "$tmp" "$@" </dev/null &
    local pid=$!
    # shellcheck disable=SC2064 # the names are this run's
    trap "kill -KILL $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf '$tmp'" EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    local rc=0
    wait "$pid" || rc=$?
    return "$rc"
}

case ${1:-} in
make) make_root ;;
run) shift; enter no "$@" ;;
netrun) shift; enter yes "$@" ;;
*) echo "usage: $0 make | run CMD... | netrun CMD..." >&2; exit 2 ;;
esac
