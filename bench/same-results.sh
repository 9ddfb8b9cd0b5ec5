#!/usr/bin/env bash
# Shows that two builds of orlenta-score give the same results: the same
# JSON lines, the same training table and the same pixels in every PNG,
# on the sample photos and on pictures made here that take the other roads
# through the reading and the analysis (grey, progressive, restart markers,
# CMYK, odd sizes, a PNG, a thin strip, one too small, one cut short).
# Every picture is there twice, once under a rated name ("4.5 NAME"), and
# the tool is run from the folder with relative names, so that the rating
# is read from the name as given and the training table gets rows.
#
# Each build runs with --json --map-dir --stat, by default and with
# ORLENTA_REFERENCE=1, ORLENTA_THREADS=1, 2 and 3, with --jobs 2, and once
# more without --map-dir (the scores alone).
#
# The JSON is compared without the fields a newer build adds beside the
# results ("orientation", "sharpest", "sharp_share"); everything else must
# be the same byte for byte.
#
# Usage: bench/same-results.sh OLD_SCORE [NEW_SCORE]
#   OLD_SCORE  the orlenta-score to compare with (for instance a build of main)
#   NEW_SCORE  default: build/src/orlenta-score
# Environment: PHOTOS (folder of sample JPEGs, default ../shared/photos
#   beside the repository), WORK (scratch folder, default a temporary one,
#   kept when given). Exit status 0 when everything is the same, 1 when
#   anything differs (each difference is named), 2 for a usage error.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
[ $# -ge 1 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "${2:-$repo/build/src/orlenta-score}")
for program in "$old" "$new"; do
    [ -x "$program" ] || { echo "not a program: $program" >&2; exit 2; }
done
photos=${PHOTOS:-$repo/../shared/photos}
for tool in convert cjpeg djpeg; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (imagemagick, libjpeg-turbo-progs)" >&2; exit 2; }
done

work=${WORK:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${WORK:-}" ] || trap 'rm -rf "$work"' EXIT

# The pictures, made once and shared by both builds.
pictures=$work/pictures
rm -rf "$pictures"
mkdir -p "$pictures"
cp "$photos"/*.jpg "$pictures"/
(
    cd "$pictures"
    landscape=photo-landscape.jpg
    djpeg "$landscape" > source.ppm
    convert "$landscape" -colorspace Gray made-grey.jpg
    cjpeg -progressive -quality 85 source.ppm > made-progressive.jpg
    cjpeg -sample 1x1 -restart 3 -quality 92 source.ppm > made-444-restart.jpg
    convert photo-small-subject.jpg -resize '333x251!' -colorspace CMYK made-cmyk-odd.jpg
    convert photo-bokeh.jpg -resize '1001x667!' made-odd-size.jpg
    convert photo-portrait.jpg -resize '640x' made-portrait.png
    convert photo-beach.jpg -resize '2400x31!' made-thin-strip.jpg
    convert photo-landscape.jpg -resize '7x7!' made-seven.jpg
    convert photo-landscape.jpg -resize '5x5!' made-too-small.jpg
    head -c 40000 photo-lowlight.jpg > made-cut-short.jpg
    rm source.ppm
    for f in *.jpg *.png; do cp "$f" "4.5 $f"; done
)

# Run NAME PROGRAM [VAR=VALUE ...] -- [OPTIONS ...]: one run of one build
# into $work/NAME, from the pictures' folder with relative names.
run() {
    local name=$1 program=$2
    shift 2
    local settings=()
    while [ "$1" != "--" ]; do settings+=("$1"); shift; done
    shift
    local out=$work/$name
    rm -rf "$out"
    mkdir -p "$out/maps"
    (
        cd "$pictures"
        local status=0
        env "${settings[@]}" "$program" --json --stat "$out/Stat.txt" "$@" *.jpg *.png \
            > "$out/scores.json" 2> "$out/stderr.txt" || status=$?
        echo "$status" > "$out/status"
    )
}

# Whether the PNGs of two runs have the same names and the same RGBA
# pixels (decoded, so that the encoder's settings do not count; files with
# the same bytes need no decoding). Names each difference.
same_pixels() {
    local a=$1 b=$2 same=0 name
    if ! diff <(cd "$a" && ls) <(cd "$b" && ls) > /dev/null; then
        echo "  the PNGs have different names:"
        diff <(cd "$a" && ls) <(cd "$b" && ls) | head -5
        return 1
    fi
    while IFS= read -r name; do
        cmp -s "$a/$name" "$b/$name" && continue
        if [ "$(convert "$a/$name" rgba:- | sha256sum)" != "$(convert "$b/$name" rgba:- | sha256sum)" ]; then
            echo "  $name"
            same=1
        fi
    done < <(cd "$a" && ls)
    return $same
}

differences=0
compare() {
    local name=$1
    local a=$work/$name-old b=$work/$name-new
    local what
    # Fields that only the newer build may have (what it adds about a
    # picture, not a result of the analysis) are left out of the comparison.
    local side
    for side in "$a" "$b"; do
        sed -E -e 's/,"orientation":[0-9]+//' -e 's/,"sharpest":\{[^}]*\}//' -e 's/,"sharp_share":[^,}]+//' \
            "$side/scores.json" > "$side/scores-compared.json"
    done
    for what in status scores-compared.json Stat.txt; do
        if ! cmp -s "$a/$what" "$b/$what"; then
            echo "DIFFERENT $name: $what"
            diff "$a/$what" "$b/$what" | head -5
            differences=1
        fi
    done
    if ! same_pixels "$a/maps" "$b/maps" > "$work/$name.pixels.diff"; then
        echo "DIFFERENT $name: PNG pixels"
        head -5 "$work/$name.pixels.diff"
        differences=1
    fi
    local lines pngs rows
    lines=$(wc -l < "$b/scores.json")
    pngs=$(find "$b/maps" -name '*.png' | wc -l)
    rows=$( [ -f "$b/Stat.txt" ] && wc -l < "$b/Stat.txt" || echo 0)
    echo "same $name: $lines JSON lines, $pngs PNGs, $rows table lines, exit status $(cat "$b/status")"
}

configurations=(
    "default|--"
    "reference|ORLENTA_REFERENCE=1 --"
    "threads1|ORLENTA_THREADS=1 --"
    "threads2|ORLENTA_THREADS=2 --"
    "threads3|ORLENTA_THREADS=3 --"
    "jobs2|-- --jobs 2"
)
for entry in "${configurations[@]}"; do
    name=${entry%%|*}
    read -r -a words <<< "${entry#*|}"
    for side in old new; do
        program=$old
        [ "$side" = new ] && program=$new
        run "$name-$side" "$program" "${words[@]}" --map-dir "$work/$name-$side/maps"
    done
    compare "$name"
done
# The scores alone: no pictures drawn.
for side in old new; do
    program=$old
    [ "$side" = new ] && program=$new
    run "scores-only-$side" "$program" --
done
compare scores-only

if [ "$differences" -ne 0 ]; then
    echo "The two builds give different results." >&2
    exit 1
fi
echo "The two builds give the same results."
