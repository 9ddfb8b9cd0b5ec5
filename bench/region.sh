#!/usr/bin/env bash
# The loupe's reading against djpeg decoding the whole file: makes a
# 24-megapixel baseline JPEG (6000 x 4000, quality 92, chroma halved both
# ways) and its progressive twin from a photo, runs the region benchmarks
# with their repetitions interleaved, and prints each median and its ratio
# to djpeg's.
#
# Usage: bench/region.sh [PHOTO.jpg]  (default: the sample photo-large.jpg)
# Environment: ORLENTA_BENCH (default build/bench/orlenta_bench), RUNS
# (repetitions, default 9), WORK (scratch folder, default a temporary one).
# Needs ImageMagick (convert) and libjpeg-turbo-progs (djpeg, jpegtran).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
bench=${ORLENTA_BENCH:-$repo/build/bench/orlenta_bench}
runs=${RUNS:-9}
photo=${1:-$repo/../shared/photos/photo-large.jpg}
[ -x "$bench" ] || { echo "orlenta_bench not found at $bench (set ORLENTA_BENCH)" >&2; exit 2; }

work=${WORK:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${WORK:-}" ] || trap 'rm -rf "$work"' EXIT

# Enlarged to camera size, with grain so that it is not softer than a
# camera's photo (the entropy decoder's work grows with the detail).
baseline=$work/region-baseline.jpg
progressive=$work/region-progressive.jpg
if [ ! -s "$baseline" ]; then
    convert "$photo" -resize '6000x4000!' -attenuate 0.4 +noise Gaussian \
        -sampling-factor 2x2 -quality 92 -interlace none "$baseline"
fi
[ -s "$progressive" ] || jpegtran -progressive -copy none -outfile "$progressive" "$baseline"

export ORLENTA_REGION_JPEG=$baseline ORLENTA_REGION_PROGRESSIVE=$progressive
"$bench" --benchmark_filter='BM_(ReadRegion|DjpegWhole|ReadWhole)' --benchmark_repetitions="$runs" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '
    /_median"?,/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/real_time$/, "", name)
        ms[name] = $3 + 0; order[++n] = name
    }
    END {
        for (i = 1; i <= n; i++) {
            name = order[i]; kind = name ~ /progressive:1/ ? 1 : 0
            djpeg = ms["BM_DjpegWhole/progressive:" kind]
            printf "%-45s %8.1f ms  %5.1f %% of djpeg\n", name, ms[name], djpeg ? 100 * ms[name] / djpeg : 0
        }
    }'
