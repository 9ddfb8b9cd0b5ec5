#!/usr/bin/env bash
# Where the window's processor time goes, stage by stage, over a batch: perf
# samples the real window (offscreen) on every thread from the first picture
# taken to the last one shown (by the window's trace, ORLENTA_TRACE_FILE),
# and each sample counts for the first stage found on its call stack, from
# the innermost frame out:
#   temporary JPEGs    the work picture and the map written at quality 55
#   thumbnail+badge    the thumbnail's fit, the badge, turning upright
#   map                the map drawn over its base
#   work picture       the 1200 x 900 fit (with the map's base)
#   decode             reading the JPEG
#   analysis           blur, features, formula, smoothing, mean
#   main thread        everything else the window's main thread does
#   other              the rest on other threads (thread start, memory, ...)
# Kernel time (page faults of fresh buffers, for one) counts for the stage
# that caused it; the kernel's share is printed as well. The shares are of
# processor time, so a busy machine slows the batch but hardly moves them.
#
# Usage: bench/window-stages.sh PICTURE...
# Environment: ORLENTA_WINDOW (default build/src/orlenta), FREQUENCY
#   (samples a second, default 999), WORK (scratch folder, default a
#   temporary one). Needs perf (Debian's linux-perf, installed when missing).
# Not part of the tests.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
window=${ORLENTA_WINDOW:-$repo/build/src/orlenta}
[ -x "$window" ] || { echo "$window not found (set ORLENTA_WINDOW)" >&2; exit 2; }
[ $# -ge 1 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
if ! command -v perf >/dev/null; then
    echo "installing linux-perf" >&2
    apt-get install -y linux-perf >/dev/null 2>&1 || { apt-get update >/dev/null && apt-get install -y linux-perf >/dev/null; }
fi

work=${WORK:-$(mktemp -d)}
mkdir -p "$work/run" "$work/tmp"
chmod 700 "$work/run"
[ -n "${WORK:-}" ] || trap 'rm -rf "$work"' EXIT
trace=$work/trace.txt
rm -f "$trace"

# The window in its own runtime and temporary folders (no other instance
# takes its names), sampled on the monotonic clock that its trace uses.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp ORLENTA_TRACE_FILE=$trace \
    perf record -q -k CLOCK_MONOTONIC -F "${FREQUENCY:-999}" --call-graph dwarf,16384 -o "$work/perf.data" \
    -- "$window" "$@" >/dev/null 2>&1 &
recorder=$!
deadline=$((SECONDS + 120 + 60 * $#))
while :; do
    shown=$(grep -c ' shown ' "$trace" 2>/dev/null || true)
    [ "${shown:-0}" -ge $# ] && break
    if ! kill -0 $recorder 2>/dev/null || [ $SECONDS -gt $deadline ]; then
        echo "the window ended or stalled before it had shown every picture" >&2
        exit 1
    fi
    sleep 0.2
done
kill -TERM $(pgrep -P $recorder)  # the window, which perf then follows out
wait $recorder || true
first=$(awk '$2 == "taken" { print $1; exit }' "$trace")
last=$(awk '$2 == "shown" { t = $1 } END { print t }' "$trace")
echo "$# pictures in $(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.2f", b - a }') s"
perf script -i "$work/perf.data" -F pid,tid,time,ip,sym,dso --no-inline 2>/dev/null | /usr/bin/python3 -c '
import collections, re, sys
stages = [
    ("temporary JPEGs", r"WriteJpegFile|WriteJpegBitmap|WriteTemporaryJpeg|TakeTemporaryName|jpeg_write_scanlines|jpeg_finish_compress"),
    ("thumbnail+badge", r"DrawBadge|TurnUpright|orlenta::FitPicture"),
    ("map", r"orlenta::DrawMap|DrawMapPlain|DrawSums"),
    ("work picture", r"FitWithMapBase"),
    ("decode", r"jpeg_read_scanlines|jpeg_start_decompress|jpeg_read_header|JpegReadAhead|ReadJpegBitmap|ReadPictureFile|LoadPicture"),
    ("analysis", r"ComputeAndSmoothScores|ComputeScores|SampleBlurFeatures|SmoothScores|SmoothInOrder|FastCellFormula|ScoreInBands|BuildGrid"),
]
# Only when no stage above is on the stack: the helper threads of the fit,
# whose stacks do not reach FitWithMapBase.
helpers = [("work picture", r"AddRectanglesFit|ResampleRowsFast|orlenta::.*Resample")]
stages, helpers = ([(name, re.compile(pattern)) for name, pattern in group] for group in (stages, helpers))
order = [name for name, _ in stages] + ["main thread", "other"]
samples = []  # (pid, tid, stage or None, in the kernel, in libjpeg)
first, last = float(sys.argv[1]), float(sys.argv[2])
def add(head, frames):
    if head and first <= float(head.split()[1].rstrip(":")) <= last:
        pid, tid = head.split()[0].split("/")  # "pid/tid time:"
        stage = next((name for group in (stages, helpers) for frame in frames for name, pattern in group
                      if pattern.search(frame)), None)
        samples.append((pid, tid, stage, bool(frames) and "kernel" in frames[0],
                        any("libjpeg" in frame for frame in frames)))
head, frames = None, []
for line in sys.stdin:
    if not line.strip():
        add(head, frames)
        head, frames = None, []
    elif head is None:  # a sample's first line; perf pads a short pid with spaces
        head, frames = line.strip(), []
    else:
        frames.append(line.strip())
add(head, frames)
# Stacks that end early (libjpeg has no unwind tables for its SIMD code; a
# page fault may stop the walk) go with what the rest of their thread did:
# the decoder has a thread of its own per picture, so libjpeg elsewhere is
# the encoder.
by_thread = collections.defaultdict(collections.Counter)
for pid, tid, stage, _, _ in samples:
    if stage:
        by_thread[tid][stage] += 1
counts, kernel = collections.Counter(), collections.Counter()
for pid, tid, stage, in_kernel, in_jpeg in samples:
    if stage is None:
        usual = by_thread[tid].most_common(1)[0][0] if by_thread[tid] else None
        if in_jpeg:
            stage = "decode" if usual == "decode" else "temporary JPEGs"
        elif pid == tid:
            stage = "main thread"
        else:
            stage = usual or "other"
    counts[stage] += 1
    kernel[stage] += in_kernel
total = sum(counts.values())
print(f"{total} samples; share of processor time (of which in the kernel)")
for name in order:
    print(f"  {name:18} {100 * counts[name] / total:5.1f} %  ({100 * kernel[name] / total:4.1f} %)")
' "$first" "$last"
