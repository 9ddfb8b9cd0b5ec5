#!/usr/bin/env python3
# An independent reckoning of the cell scores and the mean score of small
# pictures, written from the description of the blur, the grid and
# the formula (not from the program's code): 80-bit extended arithmetic is
# emulated with mpmath at a 64-bit significand, rounding to nearest.
import struct, sys
import mpmath
from mpmath import mpf

mpmath.mp.prec = 64

def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]

def dbl(x):  # extended (or exact) value rounded to a 64-bit float
    return float(x)

# --- Gaussian kernel, radius 1.0 ---
def kernel(radius=1.0):
    w = {}
    for j in range(-100, 101):
        t = j / radius
        with mpmath.workprec(200):
            e = mpmath.exp(-mpf(t) * mpf(t) / 2)
        w[j] = f32(float(mpmath.mpf(e)))  # extended result, then 32 bits
    s = 0.0
    for j in range(-100, 101): s += w[j]
    for j in range(-100, 101): w[j] = f32(dbl(mpf(w[j]) / mpf(s)))
    delta = 1.0 / (2 * 255)
    k = 100; tail = 0.0
    while tail < delta and k > 1:
        tail += 2 * w[k]; k -= 1
    size = k
    s = 0.0
    for j in range(-size, size + 1): s += w[j]
    for j in range(-size, size + 1): w[j] = f32(dbl(mpf(w[j]) / mpf(s)))
    return size, w

SIZE, W = kernel()
assert SIZE == 2, SIZE
assert (f32(0.054488685), f32(0.24420135), f32(0.40261996)) == (W[2], W[1], W[0]), (W[2], W[1], W[0])

def blur_line(line):  # list of [b, g, r]
    n = len(line); out = []
    for j in range(n):
        acc = [0.0, 0.0, 0.0]
        for t in range(-SIZE, SIZE + 1):
            p = line[min(max(j - t, 0), n - 1)]
            for c in range(3): acc[c] = acc[c] + W[t] * p[c]
        out.append([255 if a > 255 else 0 if a < 0 else int(a) for a in acc])
    return out

def blur(img):  # img[y][x] = [b, g, r]
    h = len(img); w = len(img[0])
    rows = [blur_line(img[y]) for y in range(h)]
    cols = [blur_line([rows[y][x] for y in range(h)]) for x in range(w)]
    return [[cols[x][y] for x in range(w)] for y in range(h)]

# --- formula ---
K = {n: mpf(v) for n, v in dict(
    x1d6='0.049740923347357', x1d4='0.086351506199304', x1d8='0.068120834200671', x1B='0.00404582754803',
    x1d1='0.05040078867469', x1d0='0.023100594296842', x2d8='0.137444499213585', x2d7='0.135158655497981',
    x3s2='0.65793868844815', x3s1='0.925589014293065', x4s2a='0.910167510600334', x4R='0.812307881613334',
    x4d5='0.081099069929006', x4d0='0.165029519974494', x4s2b='0.890500548270182', lim='-1.555621275109154',
    x5RR='0.020939763873103', x5RG='0.00927214953333', x5s3='0.256656699175168', x5G='0.005460691872393',
    x5s2='0.082363964310466', x6s3='0.18484458261748', x6s1a='0.55690325600023', x6s1b='0.764530710821164',
    x6s1c='0.146014106726743', x6s5='0.066575854333717').items()}

def squash(x, a):
    x = mpf(dbl(x))
    return dbl(x / (abs(x) + mpf(a)))

def atan(x):
    return dbl(mpmath.atan(mpf(dbl(x))))

def score(d, B, G, R):
    d = [mpf(v) for v in d]; B, G, R = mpf(B), mpf(G), mpf(R)
    x1 = -d[6] * K['x1d6'] + d[4] * K['x1d4'] + d[8] * K['x1d8'] + B * K['x1B'] - d[1] * K['x1d1'] - d[0] * K['x1d0']
    s1 = squash(x1, 0.5)
    x2 = -d[8] * K['x2d8'] - d[7] * K['x2d7']
    s2 = atan(x2)
    x3 = K['x3s2'] * s2 + K['x3s1'] * s1
    s3 = squash(x3, 0.9)
    x4 = -mpf(s2) * K['x4s2a'] - s3 - R * K['x4R'] - d[5] * K['x4d5'] + d[0] * K['x4d0'] - K['x4s2b'] * s2
    s4 = atan(x4)
    if mpf(s4) <= K['lim']:
        x5 = -R * K['x5RR'] + G * K['x5RG']; s5 = squash(x5, 0.9)
    else:
        x5 = K['x5s3'] * s3 - G * K['x5G'] + K['x5s2'] * s2; s5 = squash(x5, 0.5)
    x6 = K['x6s3'] * s3 + K['x6s1a'] * s1 - K['x6s1b'] * s1 + K['x6s1c'] * s1 + K['x6s5'] * s5
    r = mpf(dbl(x6))
    return dbl(mpf(dbl(r * r)) * 300)

# Cells whose scores are known beforehand: a check of this script itself.
assert score([0] * 9, 0, 0, 0) == 0.0
for d, bgr, want in [([0] * 9, (255, 255, 255), '0.0863949229'), ([255] * 9, (255, 255, 255), '5.50496278'),
                     ([0] * 9, (0, 0, 255), '0.973777274'), ([0] * 9, (255, 0, 0), '0.626585276'),
                     ([30, 30, 30, 40, 40, 40, 45, 45, 45], (128, 128, 128), '4.86531938'),
                     ([60, 60, 60, 80, 80, 80, 90, 90, 90], (20, 20, 20), '3.59897687')]:
    got = score(d, *bgr)
    assert '%.9g' % got == want, (d, bgr, got, want)

def analyse(pixels):  # pixels[y][x] = 0xAARRGGBB
    h = len(pixels); w = len(pixels[0])
    src = [[[p & 255, (p >> 8) & 255, (p >> 16) & 255] for p in row] for row in pixels]
    cols = (w - 3) // 3; rows = (h - 3) // 3
    cells = [[{'d': [0] * 9} for _ in range(cols)] for _ in range(rows)]
    img = src
    for rnd in range(3):
        img = blur(img)
        for k in range(rows):
            for i in range(cols):
                y, x = 3 * k + 1, 3 * i + 1
                for c, name in ((0, 2), (1, 1), (2, 0)):  # red, green, blue
                    cells[k][i]['d'][3 * rnd + c] = abs(src[y][x][name] - img[y][x][name])
    total = 0.0
    for k in range(rows):
        for i in range(cols):
            b, g, r = src[3 * k + 1][3 * i + 1]
            c = cells[k][i]; c['B'], c['G'], c['R'] = b, g, r
            c['score'] = score(c['d'], b, g, r)
            total = dbl(mpf(total) + mpf(c['score']))
    mean = dbl(mpf(total) / rows / cols)
    return cells, mean

def noise(w, h, seed):
    state = seed; out = []
    for y in range(h):
        row = []
        for x in range(w):
            state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
            row.append(0xFF000000 | (state >> 8))
        out.append(row)
    return out

if __name__ == '__main__':
    for size in (6, 7, 8):
        cells, mean = analyse(noise(size, size, 17 + size))
        c = cells[0][0]
        print('noise %dx%d seed %d: d=%s BGR=%d,%d,%d score=%r (%s) mean=%r' % (size, size, 17 + size, c['d'], c['B'], c['G'], c['R'], c['score'], struct.pack('>d', c['score']).hex(), mean))
    cells, mean = analyse(noise(31, 22, 5))
    print('noise 31x22 seed 5: mean=%r (%s)' % (mean, struct.pack('>d', mean).hex()))
    for k, i in ((0, 0), (2, 4), (5, 8)):
        c = cells[k][i]
        print('  cell[%d][%d] d=%s BGR=%d,%d,%d score=%r (%s)' % (k, i, c['d'], c['B'], c['G'], c['R'], c['score'], struct.pack('>d', c['score']).hex()))
