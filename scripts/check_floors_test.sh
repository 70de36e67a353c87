#!/bin/bash
# check_floors.py against a small tree of its own: each include that runs
# the wrong way is named and fails the check, and one that runs the right
# way passes.
#     check_floors_test.sh CHECK_FLOORS_PY
set -u
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail=0
mkdir -p "$tree/base" "$tree/data" "$tree/audio" "$tree/game" "$tree/platform/sdl"

expect() {  # expect STATUS DESCRIPTION [TEXT THE OUTPUT MUST HOLD]
    local status=$1 what=$2 want=${3:-}
    out=$(python3 "$check" "$tree")
    got=$?
    if [ "$got" != "$status" ] || { [ -n "$want" ] && ! grep -qF "$want" <<<"$out"; }; then
        echo "FAIL: $what: status $got, output:"; echo "$out"; fail=1
    fi
}

printf '#include "base/file.h"\n' >"$tree/data/reader.cpp"
printf '#include "audio/mixer.h"\n#include "config/settings.h"\n' >"$tree/platform/sdl/sound.cpp"
expect 0 "includes down the floors pass"

printf '#include "game/kelto.h"\n' >"$tree/base/up.cpp"
expect 1 "base including the game" "base/up.cpp:1: base/up.cpp (base) includes game/kelto.h (game)"
rm "$tree/base/up.cpp"

printf '#include "platform/modex.h"\n#include "audio/sound.h"\n' >"$tree/audio/side.cpp"
expect 1 "a sibling using another" "audio/side.cpp:1: audio/side.cpp (audio) includes platform/modex.h (platform)"
rm "$tree/audio/side.cpp"

printf '#include "platform/sdl/backend.h"\n' >"$tree/game/driver.cpp"
expect 1 "the game including a driver" "game/driver.cpp:1:"
exit $fail
