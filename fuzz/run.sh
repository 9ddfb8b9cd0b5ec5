#!/bin/sh
# Runs each fuzz target for a bounded time over its corpus (the seeds plus
# what earlier runs found). Crashing inputs land in <corpus>/crashes/.
#   FUZZ_SECONDS   seconds per target (default 60)
#   FUZZ_TARGETS   targets to run (default: all)
#   FUZZ_NICE      niceness of the fuzzers (default 10)
#   FUZZ_TIMEOUT   seconds one input may take (default 60; more on a busy machine)
#   run.sh [build folder] [corpus folder]
set -u
build=${1:-/work/build-fuzz}
corpus=${2:-$build/fuzz-corpus}
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"read_jpeg read_region load_picture formats analysis start read_rating ellipsize_path handover sidecar"}
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
[ -d "$corpus/read_jpeg" ] || "$here/make-seeds.sh" "$build" "$corpus"
mkdir -p "$corpus/crashes"
status=0
for target in $targets; do
    program="$build/fuzz/fuzz_$target"
    [ -x "$program" ] || { echo "missing $program"; status=1; continue; }
    mkdir -p "$corpus/$target"
    # Start takes the loader's inputs: a first byte for the extension, then the file.
    if [ "$target" = start ] && [ -z "$(ls -A "$corpus/start")" ]; then cp "$corpus/load_picture/"* "$corpus/start/"; fi
    echo "== $target: $seconds s"
    QT_QPA_PLATFORM=offscreen nice -n "${FUZZ_NICE:-10}" "$program" "$corpus/$target" \
        -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-60}" -rss_limit_mb=3072 -max_len=65536 \
        -artifact_prefix="$corpus/crashes/$target-" -print_final_stats=1 \
        >"$corpus/$target.log" 2>&1 || { status=1; echo "   found a fault: see $corpus/$target.log"; }
    tail -n 12 "$corpus/$target.log" | grep -E 'stat::number_of_executed_units|cov:|SUMMARY' | tail -n 3
done
exit $status
