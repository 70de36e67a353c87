# The Windows build: its libraries, then the zip (windows_build). The
# libraries: SDL2, zlib and libpng, built once from
# Debian's own source packages as static libraries for x86_64-w64-mingw32.
#   scripts/windeps.sh [PREFIX]       (default build-win/deps)
# or sourced, then `windeps_build PREFIX`. Each library has a stamp in the
# prefix and is built again only when its stamp is missing. The sources are
# fetched with apt-get source through a deb-src entry that exists only while
# they download. When all three are in, PREFIX/READY names the prefix and
# the toolchain file.

WINDEPS_PACKAGES=(mingw-w64 wine64 dpkg-dev make)
WINDEPS_SOURCES=(zlib libpng1.6 libsdl2)
WINDEPS_TRIPLE=x86_64-w64-mingw32
windeps_src_list=/etc/apt/sources.list.d/kelto-windeps-src.sources

windeps_drop_src() {
    if [ -f "$windeps_src_list" ]; then
        rm -f "$windeps_src_list"
        apt-get update -qq || true
    fi
}

# Fetches the source packages named in $@ into $1/src, through a deb-src
# twin of the machine's own Debian entries.
windeps_fetch() {
    local src=$1; shift
    [ $# -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "windeps: apt-get source needs root for its deb-src entry: run ./play --windows as root once" >&2
        return 1
    fi
    local uris suites
    uris=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null | grep -m1 'debian/$' || true)
    suites=$(apt-get indextargets --format '$(RELEASE)' 'Created-By: Packages' 2>/dev/null | grep -v security | sort -u | tr '\n' ' ')
    [ -n "$uris" ] || uris=http://deb.debian.org/debian/
    [ -n "$suites" ] || suites=$(. /etc/os-release && echo "$VERSION_CODENAME")
    trap windeps_drop_src EXIT INT TERM
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uris" "$suites" >"$windeps_src_list"
    apt-get update -qq || return 1
    mkdir -p "$src"
    (cd "$src" && apt-get source -qq "$@" >/dev/null 2>&1) || { echo "windeps: apt-get source $* failed" >&2; return 1; }
    windeps_drop_src
    trap - EXIT INT TERM
}

windeps_dir() {  # the unpacked source folder of package $2 under $1
    local d
    case $2 in
    zlib) d=$(ls -d "$1"/zlib-*/ 2>/dev/null | head -1) ;;
    libpng1.6) d=$(ls -d "$1"/libpng1.6-*/ 2>/dev/null | head -1) ;;
    libsdl2) d=$(ls -d "$1"/libsdl2-*/ 2>/dev/null | head -1) ;;
    esac
    echo "${d%/}"
}

windeps_zlib() {
    # Debian's zlib source has no win32 makefile: its configure, told the
    # cross compiler, makes the static library alone
    (cd "$2" && CHOST=$WINDEPS_TRIPLE CC=$WINDEPS_TRIPLE-gcc AR=$WINDEPS_TRIPLE-ar RANLIB=$WINDEPS_TRIPLE-ranlib \
        ./configure --static --prefix="$1" >/dev/null && make -j6 libz.a >/dev/null && make install >/dev/null)
}

windeps_libpng() {
    local b=$2/build-win
    mkdir -p "$b" &&
        (cd "$b" && ../configure -q --host=$WINDEPS_TRIPLE --prefix="$1" --disable-shared --enable-static \
            CPPFLAGS="-I$1/include" LDFLAGS="-L$1/lib" >/dev/null && make -j6 >/dev/null && make install >/dev/null 2>&1)
}

windeps_libsdl2() {
    local toolchain=$3
    cmake -S "$2" -B "$2/build-win" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKELTO_WIN_DEPS="$1" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF >/dev/null &&
        cmake --build "$2/build-win" -j6 >/dev/null && cmake --install "$2/build-win" >/dev/null
}

windeps_build() {
    local prefix=${1:?windeps_build needs a prefix}
    mkdir -p "$prefix" && prefix=$(cd "$prefix" && pwd)
    local toolchain
    toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64.cmake
    local src=$prefix/src missing=() p
    for p in "${WINDEPS_SOURCES[@]}"; do
        [ -f "$prefix/stamp-$p" ] && continue
        [ -n "$(windeps_dir "$src" "$p")" ] || missing+=("$p")
    done
    windeps_fetch "$src" "${missing[@]}" || return 1
    for p in "${WINDEPS_SOURCES[@]}"; do
        [ -f "$prefix/stamp-$p" ] && continue
        local dir
        dir=$(windeps_dir "$src" "$p")
        echo "windeps: building $(basename "$dir") for $WINDEPS_TRIPLE"
        "windeps_${p%1.6}" "$prefix" "$dir" "$toolchain" || { echo "windeps: $p failed to build" >&2; return 1; }
        basename "$dir" >"$prefix/stamp-$p"
    done
    printf 'prefix=%s\ntoolchain=%s\n' "$prefix" "$toolchain" >"$prefix/READY"
}

# Builds build-win/kelto-windows-x64.zip over build-win/deps; $@ go to the
# configure.
windows_build() {
    windeps_build build-win/deps &&
        cmake --preset windows -Wno-dev "$@" >/dev/null &&
        cmake --build build-win -j"${jobs:-6}" --target windows-zip
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    cd "$(dirname "$0")/.."
    . scripts/deps.sh
    need_packages "${BUILD_PACKAGES[@]}" "${WINDEPS_PACKAGES[@]}"
    windeps_build "${1:-build-win/deps}"
fi
