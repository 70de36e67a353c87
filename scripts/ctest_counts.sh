#!/usr/bin/env bash
# Reads the output of one ctest run and prints "PASSED FAILED SKIPPED".
# ctest's own summary ("N% tests passed, F tests failed out of T") counts a
# test that skipped itself (its SKIP_RETURN_CODE) among the passed; here it is
# counted apart. Disabled tests are in neither.
set -uo pipefail
log=${1:?usage: ctest_counts.sh LOG}
line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
if [ -z "$line" ]; then
    echo "0 0 0"
    exit 1
fi
failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
total=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/')
skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
echo "$((total - failed - skipped)) $failed $skipped"
