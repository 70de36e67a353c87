# Sourced by ./play and ./test: builds the web page into build-web/site with
# Debian's emscripten, over the default table of the native build in build/.
WEB_PACKAGES=(emscripten)
# What the browser tests use besides: Debian's Chromium, driven over its
# devtools protocol from Python.
WEB_TEST_PACKAGES=(chromium python3-websocket)

web_build() {
    # Debian's emcc finds its JavaScript modules (acorn) only through
    # NODE_PATH; emcmake's default test emulator flags are refused by this
    # node, and nothing here runs under it anyway.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        cmake --build build -j"$(nproc)" --target table &&
        emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKELTO_TABLE="$PWD/build/kelto.dat" \
            -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" "$@" >/dev/null &&
        cmake --build build-web -j"$(nproc)" --target site
}
