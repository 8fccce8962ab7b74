#!/usr/bin/env python3
"""smmetrics' measures written the way a numpy user would, for timing.

This is a competitor, not a reference. bench/metrics_compare runs it on the
largest bundled record (KiK-net ISKH01, 3 x 30000 samples at 0.01 s, mean
removed, zero-padded to 32768) and times three jobs, each as vectorised as
numpy allows:

  spectra    the same exact piecewise-linear oscillator recurrence (Nigam
             and Jennings), advanced for all three components and all 105
             standard periods at once (arrays of 3 x 105), one Python step
             per sample; PSA = omega^2 * peak |u| at 5 % damping;
  rotd50     the responses of the two horizontals kept (32768 x 105 each),
             then the peak of u1 cos(theta) + u2 sin(theta) over time for
             the 180 angles, and the median over angles;
  smoothing  Konno-Ohmachi (b = 40) of three 16384-bin amplitude spectra
             (|rfft| times dt) onto 100 log-spaced frequencies, 0.05-50 Hz,
             as one window matrix and one matrix product.

It writes the padded record as a waveform file (`padded.csv`) and the
spectra as an amp3.csv-like file (`amp_padded.csv`) into the output folder,
so that smmetrics can be run on the same numbers, and its own results as
`numpy_spectra.csv` and `numpy_smoothed.csv`.

Usage: numpy_metrics.py RECORD_DIR OUT_DIR [REPEATS]
Prints one line per job: name, best time in ms.
"""

import sys
import time

import numpy as np

RECORDS = ("qm_velardNS", "qm_velardEW", "qm_velardUD")
DT = 0.01
N = 32768
DAMPING = 0.05
BANDWIDTH = 40.0
PERIODS = np.array([
    0.01, 0.02, 0.022, 0.025, 0.029, 0.03, 0.032, 0.035, 0.036, 0.04, 0.042,
    0.044, 0.045, 0.046, 0.048, 0.05, 0.055, 0.06, 0.065, 0.067, 0.07, 0.075,
    0.08, 0.085, 0.09, 0.095, 0.1, 0.11, 0.12, 0.13, 0.133, 0.14, 0.15, 0.16,
    0.17, 0.18, 0.19, 0.2, 0.22, 0.24, 0.25, 0.26, 0.28, 0.29, 0.3, 0.32,
    0.34, 0.35, 0.36, 0.38, 0.4, 0.42, 0.44, 0.45, 0.46, 0.48, 0.5, 0.55, 0.6,
    0.65, 0.667, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.1, 1.2, 1.3, 1.4, 1.5,
    1.6, 1.7, 1.8, 1.9, 2, 2.2, 2.4, 2.5, 2.6, 2.8, 3, 3.2, 3.4, 3.5, 3.6,
    3.8, 4, 4.2, 4.4, 4.6, 4.8, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, 10])


def read_record(path):
    with open(path) as f:
        f.readline()
        f.readline()
        values = np.array(f.read().replace(",", " ").split(), dtype=float)
    return values - values.mean()


def coefficients(periods, damping, dt):
    """The step matrices A and B of the recurrence, one per period."""
    w = 2 * np.pi / periods
    z = damping
    root = np.sqrt(1 - z * z)
    wd = w * root
    e = np.exp(-z * w * dt)
    s = np.sin(wd * dt)
    c = np.cos(wd * dt)
    zr = z / root
    a11 = e * (zr * s + c)
    a12 = e * s / wd
    a21 = -w / root * e * s
    a22 = e * (c - zr * s)
    w2 = w * w
    k1 = (2 * z * z - 1) / (w2 * dt)
    k2 = 2 * z / (w2 * w * dt)
    sw = s / wd
    cz = c - zr * s
    dc = wd * s + z * w * c
    b11 = e * ((k1 + z / w) * sw + (k2 + 1 / w2) * c) - k2
    b12 = -e * (k1 * sw + k2 * c) - 1 / w2 + k2
    b21 = e * ((k1 + z / w) * cz - (k2 + 1 / w2) * dc) + 1 / (w2 * dt)
    b22 = -e * (k1 * cz - k2 * dc) - 1 / (w2 * dt)
    return a11, a12, a21, a22, b11, b12, b21, b22


def peak_responses(acc, keep=False):
    """Peak |u| for every row of acc (components x samples) and every period;
    with keep, also u itself (samples x components x periods)."""
    a11, a12, a21, a22, b11, b12, b21, b22 = coefficients(PERIODS, DAMPING, DT)
    rows = acc.shape[0]
    u = np.zeros((rows, PERIODS.size))
    v = np.zeros((rows, PERIODS.size))
    peak = np.zeros((rows, PERIODS.size))
    kept = np.zeros((acc.shape[1], rows, PERIODS.size)) if keep else None
    for i in range(1, acc.shape[1]):
        a0 = acc[:, i - 1:i]
        a1 = acc[:, i:i + 1]
        un = a11 * u + a12 * v + b11 * a0 + b12 * a1
        v = a21 * u + a22 * v + b21 * a0 + b22 * a1
        u = un
        np.maximum(peak, np.abs(u), out=peak)
        if keep:
            kept[i] = u
    return peak, kept


def spectra(acc):
    peak, _ = peak_responses(acc)
    return peak * (2 * np.pi / PERIODS) ** 2


def rotd50(acc):
    _, u = peak_responses(acc[:2], keep=True)
    theta = np.radians(np.arange(180))
    peaks = np.empty((180, PERIODS.size))
    for k, t in enumerate(theta):
        peaks[k] = np.abs(np.cos(t) * u[:, 0, :] + np.sin(t) * u[:, 1, :]).max(0)
    return np.median(peaks, axis=0) * (2 * np.pi / PERIODS) ** 2


def smooth(freq, amp, centres):
    x = BANDWIDTH * np.log10(freq[None, :] / centres[:, None])
    with np.errstate(divide="ignore", invalid="ignore"):
        w = (np.sin(x) / x) ** 4
    w[x == 0] = 1.0
    return (amp @ w.T) / w.sum(axis=1)


def best_of(repeats, job, *args):
    best = float("inf")
    result = None
    for _ in range(repeats):
        t0 = time.perf_counter()
        result = job(*args)
        best = min(best, time.perf_counter() - t0)
    return best * 1000, result


def main():
    record_dir, out_dir = sys.argv[1], sys.argv[2]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    acc = np.zeros((3, N))
    for c, name in enumerate(RECORDS):
        values = read_record(f"{record_dir}/{name}")
        acc[c, :values.size] = values
    amp = np.abs(np.fft.rfft(acc, axis=1))[:, 1:N // 2 + 1] * DT
    freq = np.arange(1, N // 2 + 1) / (N * DT)
    centres = 0.05 * 10 ** (np.arange(100) / 33)

    with open(f"{out_dir}/padded.csv", "w") as f:
        f.write(" time(s),NS,EW,UD\n")
        for i in range(N):
            f.write(f"{i * DT:.3f},{acc[0, i]!r},{acc[1, i]!r},{acc[2, i]!r},\n")
    with open(f"{out_dir}/amp_padded.csv", "w") as f:
        f.write(" frequency(Hz),  0.,  0.,  0.\n")
        for j in range(freq.size):
            f.write(f"{freq[j]:.4f},{amp[0, j]!r},{amp[1, j]!r},{amp[2, j]!r},\n")

    t_spectra, psa = best_of(repeats, spectra, acc)
    t_rotd, rot = best_of(max(1, repeats // 3), rotd50, acc)
    t_smooth, smoothed = best_of(repeats * 5, smooth, freq, amp, centres)

    with open(f"{out_dir}/numpy_spectra.csv", "w") as f:
        f.write("period,NS,EW,UD,RotD50\n")
        for k, t in enumerate(PERIODS):
            f.write(f"{t!r},{psa[0, k]!r},{psa[1, k]!r},{psa[2, k]!r},{rot[k]!r}\n")
    with open(f"{out_dir}/numpy_smoothed.csv", "w") as f:
        f.write("frequency,NS,EW,UD\n")
        for k, fc in enumerate(centres):
            f.write(f"{fc!r},{smoothed[0, k]!r},{smoothed[1, k]!r},{smoothed[2, k]!r}\n")
    print(f"spectra {t_spectra:.1f}")
    print(f"rotd50 {t_rotd:.1f}")
    print(f"smoothing {t_smooth:.1f}")


if __name__ == "__main__":
    main()
