#!/usr/bin/env bash
# A short, fixed run of every fuzz target over its seed corpus:
#   fuzz/smoke.sh BUILD_DIR
# New inputs go to a scratch folder, never into fuzz/corpus. A crash input is
# kept under BUILD_DIR/fuzz-findings/ and its path printed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: fuzz/smoke.sh BUILD_DIR}" && pwd)

# Runs per target: each target a few seconds at most.
runs_for() {
    case $1 in
        keys) echo 40 ;;
        loadgraphics) echo 300 ;;
        check) echo 12 ;;
        draw_pcx | loadpbm | loadfault) echo 1000 ;;
        *) echo 4000 ;;
    esac
}

scratch=$(mktemp -d /tmp/kelto-smoke-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
findings=$build/fuzz-findings
status=0
for src in "$here"/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    name=${name#fuzz_}
    bin=$build/fuzz/fuzz_$name
    if [ ! -x "$bin" ]; then
        echo "fuzz_$name: not built in $build"
        status=1
        continue
    fi
    mkdir -p "$scratch/$name" "$findings"
    runs=$(runs_for "$name")
    start=$SECONDS
    if "$bin" -runs="$runs" -seed=1 -artifact_prefix="$findings/$name-" \
        "$scratch/$name" "$here/corpus/$name" >"$scratch/$name.log" 2>&1; then
        echo "fuzz_$name: $runs runs passed ($((SECONDS - start)) s)"
    else
        echo "fuzz_$name: FAILED after $((SECONDS - start)) s; the end of its log:"
        tail -n 40 "$scratch/$name.log"
        status=1
    fi
done
exit $status
