#!/usr/bin/env bash
# Compares orlenta-score with two yardsticks and prints two ratios:
#   analysis/decode R  - orlenta-score on one 24-megapixel JPEG against
#                        libjpeg-turbo's djpeg decoding the same file
#   ours/opencv R      - orlenta-score --jobs 2 over a batch of 20 such
#                        photos against a Python script with OpenCV that
#                        reads each one and takes the variance of its Laplacian
# Each figure is the median of several runs (wall time), taken side by side;
# the medians behind the ratios go to stderr, with the one photo's time when
# the tool also draws and exports its pictures (--map-dir).
#
# Usage: bench/compare.sh [PHOTO.jpg [BATCH_DIR]]
#   PHOTO      a 24-megapixel JPEG (made from the sample photos if not given)
#   BATCH_DIR  a folder of JPEGs (20 variants of PHOTO are made if not given)
# Environment: ORLENTA_SCORE (the program, default build/src/orlenta-score),
#   RUNS (runs per figure, default 5), WORK (scratch folder, default a
#   temporary one). Installs libjpeg-turbo-progs and python3-opencv when they
#   are missing. Not part of the tests.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
score=${ORLENTA_SCORE:-$repo/build/src/orlenta-score}
runs=${RUNS:-5}
[ -x "$score" ] || { echo "orlenta-score not found at $score (set ORLENTA_SCORE)" >&2; exit 2; }

. "$here/tools.sh"

photo=${1:-}
batch=${2:-}
sample=$repo/../shared/photos/photo-large.jpg

# A 24-megapixel photo (6000 x 4000): the sample photo enlarged, with sensor
# grain so that it is not softer than a camera's; a generated scene when the
# sample is missing. Variant N is shifted and has its own grain.
make_photo() {
    "$py" - "$sample" "$1" "$2" <<'PY'
import sys, numpy as np, cv2
sample, out, variant = sys.argv[1], sys.argv[2], int(sys.argv[3])
img = cv2.imread(sample) if sample else None
if img is None:
    y, x = np.mgrid[0:1000, 0:1500]
    img = np.dstack([(128 + 100 * np.sin(x * c / 97.0) * np.cos(y / 131.0)) for c in (1, 2, 3)]).astype(np.uint8)
img = cv2.resize(img, (6000 + 8 * variant, 4000 + 6 * variant), interpolation=cv2.INTER_CUBIC)
img = img[3 * variant:3 * variant + 4000, 4 * variant:4 * variant + 6000]
rng = np.random.default_rng(variant)
grain = rng.normal(0, 6, img.shape[:2])[..., None]
img = np.clip(img.astype(np.float32) + grain, 0, 255).astype(np.uint8)
cv2.imwrite(out, img, [cv2.IMWRITE_JPEG_QUALITY, 92])
PY
}

if [ -z "$photo" ]; then
    photo=$work/photo24.jpg
    make_photo "$photo" 0
fi
if [ -z "$batch" ]; then
    batch=$work/batch
    mkdir -p "$batch"
    for i in $(seq 1 20); do make_photo "$batch/photo-$i.jpg" "$i"; done
fi

cat > "$work/laplacian.py" <<'PY'
import sys, cv2
for name in sys.argv[1:]:
    image = cv2.imread(name)
    grey = cv2.cvtColor(image, cv2.COLOR_BGR2GRAY)
    print(name, cv2.Laplacian(grey, cv2.CV_64F).var())
PY

"$py" - "$runs" "$score" "$photo" "$batch" "$work/laplacian.py" <<'PY'
import glob, os, statistics, subprocess, sys, tempfile, time
runs, score, photo, batch, laplacian = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5]
files = sorted(glob.glob(os.path.join(batch, "*.jpg")) + glob.glob(os.path.join(batch, "*.JPG")))
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def seconds(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, **quiet)
    return time.perf_counter() - start

# The tool makes the pictures the window shows (work picture, map, badged
# thumbnail) only for --map-dir; that run, PNG encoding included, is shown
# beside the ratios for the record.
maps = tempfile.mkdtemp()
decode, analysis, pictures, opencv, ours = [], [], [], [], []
for _ in range(runs):  # side by side: each pair runs under the same load
    decode.append(seconds(["djpeg", "-outfile", os.devnull, photo]))
    analysis.append(seconds([score, photo]))
    pictures.append(seconds([score, "--map-dir", maps, photo]))
    for name in os.listdir(maps):
        os.remove(os.path.join(maps, name))
os.rmdir(maps)
for _ in range(runs):
    opencv.append(seconds([sys.executable, laplacian] + files))
    ours.append(seconds([score, "--jobs", "2"] + files))
m = statistics.median
print(f"decode {m(decode):.3f} s, analysis {m(analysis):.3f} s (with --map-dir {m(pictures):.3f} s),"
      f" opencv {m(opencv):.3f} s, ours {m(ours):.3f} s ({len(files)} photos)", file=sys.stderr)
print(f"analysis/decode {m(analysis) / m(decode):.2f}")
print(f"ours/opencv {m(ours) / m(opencv):.2f}")
PY
