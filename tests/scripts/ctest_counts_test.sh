#!/usr/bin/env bash
# scripts/ctest_counts.sh against the output of real ctest runs: small
# projects of passing, failing, skipping (exit 77) and disabled tests.
# usage: ctest_counts_test.sh COUNTS_SCRIPT CMAKE CTEST
set -uo pipefail
counts=$1 cmake=$2 ctest=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bad=0

# check NAME WANT TEST...   each TEST is pass, fail, skip or disabled
check() {
    local name=$1 want=$2
    shift 2
    local dir=$work/$name
    mkdir -p "$dir"
    {
        echo 'cmake_minimum_required(VERSION 3.16)'
        echo 'project(counts NONE)'
        echo 'enable_testing()'
        local i=0 kind
        for kind in "$@"; do
            i=$((i + 1))
            case $kind in
            pass) echo "add_test(NAME t$i COMMAND true)" ;;
            fail) echo "add_test(NAME t$i COMMAND false)" ;;
            skip) echo "add_test(NAME t$i COMMAND sh -c \"exit 77\")"
                  echo "set_tests_properties(t$i PROPERTIES SKIP_RETURN_CODE 77)" ;;
            disabled) echo "add_test(NAME t$i COMMAND true)"
                      echo "set_tests_properties(t$i PROPERTIES DISABLED TRUE)" ;;
            esac
        done
    } >"$dir/CMakeLists.txt"
    "$cmake" -S "$dir" -B "$dir/build" >/dev/null || { echo "$name: cmake failed"; bad=1; return; }
    (cd "$dir/build" && "$ctest" -j4) >"$dir/log" 2>&1
    local got
    got=$("$counts" "$dir/log")
    if [ "$got" != "$want" ]; then
        echo "$name: got '$got', want '$want' (passed failed skipped)"
        bad=1
    fi
}

check all_pass "2 0 0" pass pass
check one_of_each "1 1 1" pass fail skip disabled
check only_skipped "0 0 2" skip skip
check skipped_and_passed "3 0 2" pass skip pass skip pass
check failed_and_skipped "0 2 1" fail skip fail
exit $bad
