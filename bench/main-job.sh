#!/usr/bin/env bash
# The main job's figures, one per line on stdout:
#   window/decode R             the window (offscreen) over a batch of 20 photos
#                               of 24 megapixels, from the first picture taken
#                               (after the start delay) to the last picture
#                               shown, against djpeg -ppm decoding the same
#                               files one after another (in the idle
#                               scheduling class, as the window's worker)
#   analysis/decode R           orlenta-score, scores only, on one such photo
#                               against djpeg -ppm on it, in wall time
#   analysis-cpu/decode-cpu R   the same in processor time (user + system)
#   maps/scores R               orlenta-score --map-dir against scores only
#   window max gap X ms         the longest gap between two ticks of a 10 ms
#                               timer on the window's main thread while the
#                               worker runs a batch of 52 such pictures
#   window peak X MB            the window's peak resident size over that batch
# Ratios are medians of paired runs: the two commands run in turn under the
# same load and each pair gives one ratio. A photo's ratio depends on its
# content (smooth areas decode fast, the analysis costs the same per pixel),
# so the one-photo ratios are taken on photos made from several sample
# photos, and the line gives the highest of their medians; every photo's
# median and every figure's spread (min..max) and the machine's load go to
# stderr. Max gap and peak are medians over WINDOW_RUNS batches; after each
# batch the window runs as long without pictures (up to a minute), and the
# gaps the machine's load alone makes go to stderr beside the batch's.
#
# The window's batch is timed by its own trace (ORLENTA_TRACE_FILE: one line
# per picture taken and shown, on the monotonic clock); gaps and peak come
# from bench/window/WindowStallBench.cpp, which drives the real window.
#
# Usage: bench/main-job.sh
# Environment:
#   ORLENTA_SCORE, ORLENTA_WINDOW, ORLENTA_WINDOW_BENCH  the programs (default
#       build/src/orlenta-score, build/src/orlenta,
#       build/bench/orlenta_window_bench)
#   RUNS          pairs per one-photo figure (default 5)
#   BATCH_RUNS    pairs of the window's batch against djpeg (default 3)
#   WINDOW_RUNS   batches of 52 for the gaps and the peak (default 3)
#   PHOTOS        the sample photos' folder (default ../shared/photos beside
#                 the repository); read only
#   WORK          scratch folder (default a temporary one, removed at the
#                 end); the made photos are kept there and used again
# Installs libjpeg-turbo-progs and python3-opencv when they are missing.
# Takes some minutes; not part of the tests.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
score=${ORLENTA_SCORE:-$repo/build/src/orlenta-score}
window=${ORLENTA_WINDOW:-$repo/build/src/orlenta}
stall=${ORLENTA_WINDOW_BENCH:-$repo/build/bench/orlenta_window_bench}
photos=${PHOTOS:-$repo/../shared/photos}
for program in "$score" "$window" "$stall"; do
    [ -x "$program" ] || { echo "$program not found (see the environment in $0)" >&2; exit 2; }
done

. "$here/tools.sh"

# 24-megapixel photos (6000 x 4000, or 4000 x 6000 from an upright sample):
# a sample photo enlarged, with sensor grain so that it is not softer than a
# camera's. Variant N is shifted and has its own grain (3 to 6 levels).
# single/: one photo from each of several samples; batch/: 20 photos, the
# samples in turn; stall/: 52 names, links to the batch's files.
"$py" - "$photos" "$work" <<'PY'
import os, sys, numpy as np, cv2
photos, work = sys.argv[1], sys.argv[2]
samples = ["photo-large.jpg", "photo-beach.jpg", "photo-bokeh.jpg", "photo-small-subject.jpg",
           "photo-portrait.jpg", "photo-landscape.jpg", "photo-lowlight.jpg"]

def make(sample, out, variant):
    if os.path.exists(out):
        return
    img = cv2.imread(os.path.join(photos, sample))
    if img is None:
        sys.exit(f"cannot read the sample photo {sample} in {photos}")
    h, w = img.shape[:2]
    W, H = (6000, 4000) if w >= h else (4000, 6000)
    s = variant % 7
    img = cv2.resize(img, (W + 8 * s, H + 6 * s), interpolation=cv2.INTER_CUBIC)[3 * s:3 * s + H, 4 * s:4 * s + W]
    rng = np.random.default_rng(variant)
    grain = rng.normal(0, 3 + variant % 4, img.shape[:2]).astype(np.float32)[..., None]
    img = np.clip(img.astype(np.float32) + grain, 0, 255).astype(np.uint8)
    tmp = out + ".part.jpg"
    cv2.imwrite(tmp, img, [cv2.IMWRITE_JPEG_QUALITY, 92])
    os.replace(tmp, out)

for folder in ("single", "batch", "stall"):
    os.makedirs(os.path.join(work, folder), exist_ok=True)
for i, sample in enumerate(samples[:4]):
    make(sample, os.path.join(work, "single", f"{i}-{sample}"), i)
batch = []
for i in range(20):
    name = os.path.join(work, "batch", f"photo-{i:02d}.jpg")
    make(samples[i % len(samples)], name, i)
    batch.append(name)
for i in range(52):
    name = os.path.join(work, "stall", f"photo-{i:02d}.jpg")
    if not os.path.exists(name):
        os.link(batch[i % len(batch)], name)
PY

"$py" - "$work" "$score" "$window" "$stall" "${RUNS:-5}" "${BATCH_RUNS:-3}" "${WINDOW_RUNS:-3}" <<'PY'
import glob, os, shutil, signal, statistics, subprocess, sys, time
work, score, window, stall = sys.argv[1:5]
runs, batch_runs, window_runs = (int(a) for a in sys.argv[5:8])
median = statistics.median

def note(text):
    print(text, file=sys.stderr, flush=True)

def load():
    return "load " + " ".join(open("/proc/loadavg").read().split()[:3])

def spread(values, unit=""):
    return f"{median(values):.3f}{unit} ({min(values):.3f}..{max(values):.3f}, {len(values)} runs)"

def run(command, env=None):
    """Wall and processor seconds (user + system) of one whole process."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{command[0]} failed ({child.returncode})")
    return wall, usage.ru_utime + usage.ru_stime

def djpeg(photo, idle=False):
    # The window's worker runs in the idle scheduling class; its yardstick
    # runs there too, so that on a busy machine both yield to the same load.
    return run((["chrt", "--idle", "0"] if idle else []) + ["djpeg", "-ppm", "-outfile", os.devnull, photo])

# The window, offscreen, in its own runtime and temporary folders (so that
# no other instance takes its names), until it has shown every picture.
def window_env(trace):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", ORLENTA_TRACE_FILE=trace)
    for name in ("run", "tmp"):
        os.makedirs(os.path.join(work, name), mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = os.path.join(work, "run")
    env["TMPDIR"] = os.path.join(work, "tmp")
    return env

def window_batch(files):
    trace = os.path.join(work, "trace.txt")
    if os.path.exists(trace):
        os.remove(trace)
    child = subprocess.Popen([window] + files, env=window_env(trace),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60 + 30 * len(files)
    events, peak = [], 0
    while True:
        if os.path.exists(trace):
            events = [line.split() for line in open(trace)]
        if sum(1 for e in events if e[1] == "shown") >= len(files):
            break
        if child.poll() is not None or time.monotonic() > deadline:
            child.kill()
            sys.exit("the window ended or stalled before it had shown every picture")
        time.sleep(0.05)
    cpu = 0
    try:
        for line in open(f"/proc/{child.pid}/status"):
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1]) / 1024
        fields = open(f"/proc/{child.pid}/stat").read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime, stime
    except OSError:
        pass
    child.send_signal(signal.SIGTERM)
    child.wait(timeout=60)
    taken = min(float(e[0]) for e in events if e[1] == "taken")
    shown = max(float(e[0]) for e in events if e[1] == "shown")
    return shown - taken, peak, cpu

# 1. The window's batch against djpeg, pair by pair.
batch = sorted(glob.glob(os.path.join(work, "batch", "*.jpg")))
note(f"window batch, {len(batch)} photos: {load()}")
window_seconds, decode_seconds, ratios, peaks, cpu_ratios = [], [], [], [], []
for _ in range(batch_runs):
    start, decode_cpu = time.perf_counter(), 0
    for photo in batch:
        decode_cpu += djpeg(photo, idle=True)[1]
    decode_seconds.append(time.perf_counter() - start)
    seconds, peak, cpu = window_batch(batch)
    window_seconds.append(seconds)
    peaks.append(peak)
    ratios.append(window_seconds[-1] / decode_seconds[-1])
    cpu_ratios.append(cpu / decode_cpu)
# The window's processor time is its whole process's, start-up and the
# start delay included.
note(f"  window {spread(window_seconds, ' s')}, djpeg {spread(decode_seconds, ' s')},"
     f" ratio {spread(ratios)}, processor time ratio {spread(cpu_ratios)};"
     f" window peak over the {len(batch)}: {spread(peaks, ' MB')}; {load()}")
window_ratio = median(ratios)

# 2. One photo at a time: djpeg, scores only, scores with the maps.
analysis, analysis_cpu, maps = [], [], []
maps_dir = os.path.join(work, "maps")
for photo in sorted(glob.glob(os.path.join(work, "single", "*.jpg"))):
    wall, cpu, with_maps = [], [], []
    for _ in range(runs):
        d_wall, d_cpu = djpeg(photo)
        s_wall, s_cpu = run([score, photo])
        os.makedirs(maps_dir, exist_ok=True)
        m_wall, _ = run([score, "--map-dir", maps_dir, photo])
        shutil.rmtree(maps_dir)
        wall.append(s_wall / d_wall)
        cpu.append(s_cpu / d_cpu)
        with_maps.append(m_wall / s_wall)
    note(f"{os.path.basename(photo)}: analysis/decode {spread(wall)}, cpu {spread(cpu)},"
         f" maps/scores {spread(with_maps)}; {load()}")
    analysis.append(median(wall))
    analysis_cpu.append(median(cpu))
    maps.append(median(with_maps))

# 3. The real window over 52 pictures: gaps of the main thread's timer, peak.
def bench_figures(command, env):
    out = subprocess.run(command, env=env, check=True, capture_output=True, text=True).stdout
    figures = {}
    for line in out.splitlines():  # "name value [unit]"
        words = line.split()
        unit = words[-1] in ("ms", "MB", "s")
        figures[" ".join(words[:-2] if unit else words[:-1])] = float(words[-2] if unit else words[-1])
    return figures

stall_files = sorted(glob.glob(os.path.join(work, "stall", "*.jpg")))
gaps, p99s, stall_peaks = [], [], []
for _ in range(window_runs):
    note(f"window bench, {len(stall_files)} pictures: {load()}")
    env = window_env(os.devnull)
    del env["ORLENTA_TRACE_FILE"]
    figures = bench_figures([stall] + stall_files, env)
    note("  " + ", ".join(f"{k} {v:g}" for k, v in figures.items()))
    # The same window without pictures for as long (a minute at most): the
    # gaps the machine's own load makes.
    idle = bench_figures([stall, "--idle", str(min(60, max(1, round(figures["batch"]))))], env)
    note(f"  without pictures: max gap {idle['max gap']:g} ms, p99 gap {idle['p99 gap']:g} ms; {load()}")
    gaps.append(figures["max gap"])
    p99s.append(figures["p99 gap"])
    stall_peaks.append(figures["peak"])
note(f"max gap {spread(gaps, ' ms')}, p99 gap {spread(p99s, ' ms')}, peak {spread(stall_peaks, ' MB')}; {load()}")

print(f"window/decode {window_ratio:.2f}")
print(f"analysis/decode {max(analysis):.2f}")
print(f"analysis-cpu/decode-cpu {max(analysis_cpu):.2f}")
print(f"maps/scores {max(maps):.2f}")
print(f"window max gap {median(gaps):.0f} ms")
print(f"window peak {median(stall_peaks):.0f} MB")
PY
