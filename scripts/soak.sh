# Sourced by ./test for --soak: runs the tests that talk to a real window,
# browser, sound device, installed package or recorder ROUNDS times over,
# optionally on fewer cores and with every one of them kept busy, and lists
# each test that failed at least once with what it said.
SOAK_LABELS='^(window|web|sound|install|recording)$'

soak_cpus() {  # soak_cpus K: the first K processors this process may use
    /usr/bin/python3 -c 'import os, sys
cpus = sorted(os.sched_getaffinity(0))
k = int(sys.argv[1]) or len(cpus)
print(",".join(map(str, cpus[:k])))' "$1"
}

soak_load_pids=()
soak_load_start() {  # one busy loop per processor in $1, at normal priority
    local cpu
    for cpu in ${1//,/ }; do
        taskset -c "$cpu" bash -c 'while :; do :; done' &
        soak_load_pids+=($!)
    done
}
soak_load_stop() {
    [ ${#soak_load_pids[@]} -eq 0 ] && return
    kill "${soak_load_pids[@]}" 2>/dev/null
    wait "${soak_load_pids[@]}" 2>/dev/null
    soak_load_pids=()
}

soak_run() {  # soak_run BUILD ROUNDS CORES LOAD
    local dir=$1 rounds=$2 cpus
    cpus=$(soak_cpus "$3") || return 1
    local n=$(( $(tr -cd , <<<"$cpus" | wc -c) + 1 ))
    local results=$PWD/$dir/soak
    rm -rf "$results"
    mkdir -p "$results"
    echo "== Soak: $rounds rounds of the window, browser, sound, install and recording tests on processors $cpus$([ "$4" = 1 ] && echo ", each kept busy") =="
    trap soak_load_stop EXIT
    [ "$4" = 1 ] && soak_load_start "$cpus"
    local round
    for round in $(seq 1 "$rounds"); do
        echo "-- round $round of $rounds --"
        local began=$SECONDS
        (cd "$dir" && taskset -c "$cpus" ctest -L "$SOAK_LABELS" -j"$n" --timeout 600 \
            --output-junit "$results/round-$round.xml" 2>&1) | grep -E 'tests passed|\*\*\*(Failed|Timeout|Exception)'
        echo "   round $round took $((SECONDS - began)) s"
    done
    soak_load_stop
    trap - EXIT
    /usr/bin/python3 scripts/soak_report.py "$results"/round-*.xml
}
