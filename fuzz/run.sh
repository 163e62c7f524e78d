#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60), starting from the
# seeds in fuzz/corpus/ and from what earlier runs in the same build folder found.
# Usage: bash fuzz/run.sh [SECONDS] [TARGET...]
# A crash stops the run with the log's end shown; the input that caused it is kept in
# BUILD/crashes/ and replays with: BUILD/fuzz/fuzz_TARGET BUILD/crashes/TARGET-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(load_lines key_decoder key_bytes line_get number_rule)
build=${ZIB_FUZZ_BUILD:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIBEDIT_FUZZ=ON -DZIBEDIT_TESTS=OFF -DZIBEDIT_WERROR="${ZIBEDIT_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j4 --target fuzzers >/dev/null

mkdir -p "$build/crashes"
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$work"
    # New finds go to the first folder; the seeds in the repository stay as they are.
    if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$target-" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
        echo "fuzz_$target FAILED; the end of $log:"
        tail -n 40 "$log"
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    last=$(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -n 1)
    cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\).*/edges \1, features \2, corpus \3/p' <<<"$last")
    echo "fuzz_$target: ${runs} runs in ${seconds} s, ${cov}"
done
