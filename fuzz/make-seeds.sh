#!/bin/sh
# Makes the seed corpora of the fuzz targets with the project's own seed
# generator: make-seeds.sh [build folder] [corpus folder]
set -eu
build=${1:-/work/build-fuzz}
corpus=${2:-$build/fuzz-corpus}
ninja -C "$build" orlenta_fuzz_seeds
mkdir -p "$corpus"
"$build/fuzz/orlenta_fuzz_seeds" "$corpus"
for target in read_jpeg read_region load_picture formats analysis read_rating ellipsize_path handover sidecar; do
    printf '%-16s %s seeds\n' "$target" "$(ls "$corpus/$target" 2>/dev/null | wc -l)"
done
