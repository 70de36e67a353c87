# Sourced by ./play and ./test: builds the web page into build-web/site with
# Debian's emscripten (the web configuration of CMakePresets.json), over the
# default table of the native build in build/.
WEB_PACKAGES=(emscripten)
# What the browser tests use besides: Debian's Chromium, driven over its
# devtools protocol from Python.
WEB_TEST_PACKAGES=(chromium python3-websocket)

web_build() {
    # Debian's emcc finds its JavaScript modules (acorn) only through
    # NODE_PATH. The test emulator is plain node: the flags emcmake would
    # give it are refused by this node, and nothing here runs under it anyway.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    cmake --preset release >/dev/null &&
        cmake --build build -j"$(nproc)" --target table &&
        cmake --preset web -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" "$@" >/dev/null &&
        cmake --build build-web -j"$(nproc)" --target site
}
