#!/usr/bin/env bash
# Each fuzz target's rate: 20 seconds alone on one core from a copy of its
# seeds, against the rate it must keep to find anything in a night:
#   fuzz/rates.sh BUILD_DIR [CORE] [TARGET...]
# Prints inputs a second beside each goal and the machine's load; ends with
# status 1 when a target falls short. The seeds stay as they are.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: fuzz/rates.sh BUILD_DIR [CORE] [TARGET...]}" && pwd)
core=${2:-0}
shift $(($# < 2 ? $# : 2))
seconds=${KELTO_FUZZ_SECONDS:-20}

# The targets that take a whole table an input.
whole_table() {
    case $1 in check | loadgraphics | loadfault) return 0 ;; esac
    return 1
}

# Inputs a second each target must keep: a whole table, the game under a
# key stream, and one format an input.
goal_for() {
    if whole_table "$1"; then echo 200; elif [ "$1" = keys ]; then echo 100; else echo 1000; fi
}

# The longest input each target is given, as docs/fuzzing.md runs it: room
# for the whole default table, or for 2,000 key codes.
max_len_for() {
    if whole_table "$1"; then echo 120000; elif [ "$1" = keys ]; then echo 4000; else echo 0; fi
}

if [ $# -eq 0 ]; then
    set --
    for src in "$here"/fuzz_*.cpp; do
        name=$(basename "$src" .cpp)
        set -- "$@" "${name#fuzz_}"
    done
fi

scratch=$(mktemp -d /tmp/kelto-rates-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
status=0
printf '%-18s %10s %8s  %s\n' target inputs/s goal load
for name in "$@"; do
    bin=$build/fuzz/fuzz_$name
    if [ ! -x "$bin" ]; then
        echo "fuzz_$name: not built in $build"
        status=1
        continue
    fi
    mkdir -p "$scratch/$name"
    cp "$here/corpus/$name/"* "$scratch/$name/"
    goal=$(goal_for "$name")
    len=$(max_len_for "$name")
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    taskset -c "$core" timeout $((seconds + 30)) "$bin" -max_total_time="$seconds" -seed=1 -print_final_stats=1 \
        -max_len="$len" -artifact_prefix="$scratch/$name-" "$scratch/$name" >"$scratch/$name.log" 2>&1
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$scratch/$name.log")
    if [ -z "$rate" ]; then
        echo "fuzz_$name: no final stats; the end of its log:"
        tail -n 20 "$scratch/$name.log"
        status=1
        continue
    fi
    verdict=""
    if [ "$rate" -lt "$goal" ]; then
        verdict="  BELOW"
        status=1
    fi
    printf '%-18s %10d %8d  %s%s\n' "fuzz_$name" "$rate" "$goal" "$load" "$verdict"
done
exit $status
