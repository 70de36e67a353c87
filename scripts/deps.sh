# Sourced by ./play and ./test: installs the Debian packages named in $@ that
# are missing. As root it runs apt-get; otherwise it prints the command to run
# and fails.
need_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null || return 1
    else
        echo "Kelto needs these packages. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        return 1
    fi
}

BUILD_PACKAGES=(cmake make g++ pkg-config libsdl2-dev libpng-dev)
