#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS on a scratch copy of
# its own seed corpus, fuzz/corpus/<name>/ (the fuzzer never writes into the repository; a
# fuzzer without a corpus folder starts from nothing).
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_SECONDS (default 60),
# JOBS (parallel compile jobs, default 2). Exits non-zero when a build or any fuzzer fails.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-2}

case "$build" in
    /*) ;;
    *) build="$root/$build" ;;
esac

case "$seconds" in
    ''|*[!0-9]*|0) echo "FUZZ_SECONDS must be a whole number of seconds above 0, not '$seconds'" >&2; exit 2 ;;
esac

mkdir -p "$build"
cmake -S "$root" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTARN_BUILD_FUZZ=ON -DTARN_BUILD_TESTS=OFF >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs" --target tarn_fuzz

failed=0
for source in "$root"/fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    program="$build/tarn_fuzz_$name"
    seeds="$root/fuzz/corpus/$name"
    work="$build/fuzz-work/$name"

    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    if [ -d "$seeds" ]; then
        cp "$seeds"/* "$work/corpus/"
    fi

    # The state fuzzer keeps its instances and their saved states from one input to the next, and
    # JUCE's string pool grows as it meets new names, so libFuzzer would take every input for a
    # possible leak and scan the whole heap after it: that scan is off for it alone.
    leaks=1
    [ "$name" = state_document ] && leaks=0

    echo "== $name: $seconds s"
    if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -detect_leaks="$leaks" \
        -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/fuzz.log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log")
        echo "   $name: ${runs:-?} executions, ${rate:-?} executions per second, no crash"
    else
        failed=1
        echo "   $name FAILED; last lines of $work/fuzz.log:" >&2
        tail -n 40 "$work/fuzz.log" >&2
        ls "$work/artifacts" >&2 || true
    fi
done

exit "$failed"
