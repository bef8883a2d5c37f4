#!/usr/bin/env bash
# The project built and tested as a distribution builds it, with GCC and with clang: a plain
# configure with none of our presets or options, build type None, the compiler and linker flags
# of dpkg-buildflags (CPPFLAGS folded into the compiler flags, as Debian's helpers do for CMake),
# then every test and an install into a staging folder. Our own -Werror must stay off there;
# warnings must not appear all the same, so the stage fails on any.
set -euo pipefail
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/../.."
root=$PWD

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
flags_c="$(dpkg-buildflags --get CFLAGS) $cppflags"
flags_cxx="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
flags_ld=$(dpkg-buildflags --get LDFLAGS)

mkdir -p "$root/build"
failures=0
for compiler in gcc clang; do
    case $compiler in
    gcc) cc=gcc cxx=g++ ;;
    clang) cc=clang cxx=clang++ ;;
    esac
    build=$root/build/packager-$compiler
    start=$SECONDS
    echo "--- $compiler: $flags_cxx"
    # A fresh configure each time, as a package build starts from a clean tree.
    rm -rf "$build"
    CC=$cc CXX=$cxx CFLAGS=$flags_c CXXFLAGS=$flags_cxx LDFLAGS=$flags_ld \
        cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=None \
        -DCMAKE_INSTALL_PREFIX=/usr \
        -DFETCHCONTENT_FULLY_DISCONNECTED=ON \
        >"$build.configure.log" 2>&1 \
        || { cat "$build.configure.log"; echo "FAIL: $compiler: configure" >&2; failures=$((failures + 1)); continue; }

    # Nothing of ours turns warnings into errors here; dpkg-buildflags' -Werror=format-security
    # is the distribution's own.
    if grep -Eq -- '-Werror( |")' "$build/compile_commands.json"; then
        echo "FAIL: $compiler: a plain configure compiles with -Werror" >&2
        failures=$((failures + 1))
    fi

    if ! cmake --build "$build" -j "$(nproc)" >"$build.build.log" 2>&1; then
        tail -n 60 "$build.build.log"
        echo "FAIL: $compiler: build" >&2
        failures=$((failures + 1))
        continue
    fi
    if grep -E 'warning:' "$build.build.log"; then
        echo "FAIL: $compiler: the build warns (above)" >&2
        failures=$((failures + 1))
    fi

    ctest --test-dir "$build" -j "$(nproc)" --output-on-failure >"$build.test.log" 2>&1 \
        || { tail -n 80 "$build.test.log"; echo "FAIL: $compiler: tests" >&2; failures=$((failures + 1)); }
    grep -E '^[0-9]+% tests passed' "$build.test.log" || true

    rm -rf "$build/staging"
    DESTDIR=$build/staging cmake --install "$build" >/dev/null \
        && [ -x "$build/staging/usr/bin/TUVOCalc" ] \
        || { echo "FAIL: $compiler: install into a staging folder" >&2; failures=$((failures + 1)); }
    echo "--- $compiler: $((SECONDS - start)) s"
done

[ "$failures" -eq 0 ] || { echo "packager builds: $failures failed" >&2; exit 1; }
echo "packager builds passed"
