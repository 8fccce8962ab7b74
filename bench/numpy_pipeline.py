#!/usr/bin/env python3
"""The processing of one smproc run written the way a numpy user would.

This is a competitor for timing, not a reference: bench/compare runs it next
to smproc on the same record with the same choices and checks that both
produce the same two files to 4 significant digits, so that the two timings
are of the same work. It reads qm_velardNS, qm_velardEW and qm_velardUD from
the current folder (two header lines, then five values to a line), and
writes amp3.csv and the waveform file with smproc's layouts:

  1. offset removal (each component's first sample), the UD file's count for
     all three components;
  2. the FFT of each component zero-padded to the next power of two (at
     least 4), times the sampling interval;
  3. the trapezoidal band-pass filter on bins 0..nf/2;
  4. integration (divide by i*omega), double integration (by -omega^2) or
     differentiation (multiply by i*omega) on bins 1..nf/2;
  5. amp3.csv: frequency and the three amplitudes of bins 1..nf/2;
  6. the inverse FFT of the conjugate-mirrored spectrum, real part divided by
     the transform duration;
  7. an optional time window and a row stride, and the waveform file.

Usage: numpy_pipeline.py [--band FL1 FL2 FH1 FH2] [--operator N]
                         [--window START DURATION] [--skip N] OUTPUT
"""

import argparse

import numpy as np

DT = 0.009999999776482582  # the single-precision 0.01 s smproc uses
TWO_PI = 6.283185307       # smproc's two-pi for hertz <-> rad/s
RECORDS = ("qm_velardNS", "qm_velardEW", "qm_velardUD")


def read_record(name):
    """The samples of one record file, counted in whole groups of five."""
    with open(name) as f:
        f.readline()
        f.readline()
        values = np.array(f.read().split(), dtype=np.float64)
    return values[: len(values) // 5 * 5]


def band_pass_gain(omega, fl1, fl2, fh1, fh2):
    oml1, oml2, omh1, omh2 = (c * TWO_PI for c in (fl1, fl2, fh1, fh2))
    gain = np.ones_like(omega)
    rising = omega < oml2
    gain[rising] = (omega[rising] - oml1) / (oml2 - oml1)
    falling = omega > omh1
    gain[falling] = (omh2 - omega[falling]) / (omh2 - omh1)
    gain[(omega <= oml1) | (omega >= omh2)] = 0.0
    return gain


def exponent_field(value):
    """The waveform file's exponent field: 0.dddd, E, a signed two-digit
    exponent, right-aligned in 12 characters."""
    if value == 0.0:
        return "  0.0000E+00"
    mantissa, exponent = f"{abs(value):.3e}".split("e")
    digits = mantissa.replace(".", "")
    sign = "-" if value < 0 else ""
    return f"{sign}0.{digits}E{int(exponent) + 1:+03d}".rjust(12)


def write_lines(name, lines):
    with open(name, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--band", nargs=4, type=float, metavar="F")
    parser.add_argument("--operator", type=int, default=0)
    parser.add_argument("--window", nargs=2, type=float, metavar="S")
    parser.add_argument("--skip", type=int, default=0)
    parser.add_argument("output")
    args = parser.parse_args()

    records = [read_record(name) for name in RECORDS]
    nt = len(records[2])
    samples = [r[:nt] - r[0] for r in records]

    nf = 4
    while nf < nt:
        nf *= 2
    spectra = [np.fft.fft(x, nf) * DT for x in samples]
    dur = nf * DT
    dom = TWO_PI / dur
    nom = nf // 2 + 1
    omega = np.arange(nom) * dom

    half = [s[:nom].copy() for s in spectra]
    if args.band:
        gain = band_pass_gain(omega, *args.band)
        half = [h * gain for h in half]
    w = omega[1:]
    for h in half:
        if args.operator == 1:
            h[1:] /= 1j * w
        elif args.operator == 2:
            h[1:] /= -(w * w)
        elif args.operator == 3:
            h[1:] *= 1j * w

    frequency = w / TWO_PI
    amplitudes = [np.abs(h[1:]) for h in half]
    lines = [" frequency(Hz),  0.,  0.,  0."]
    lines += [
        f"{f:8.4f},{exponent_field(a)},{exponent_field(b)},{exponent_field(c)},"
        for f, a, b, c in zip(frequency.tolist(), *(a.tolist() for a in amplitudes))
    ]
    write_lines("amp3.csv", lines)

    waves = []
    for h in half:
        full = np.empty(nf, dtype=complex)
        full[:nom] = h
        full[nom:] = np.conj(h[1 : nf // 2][::-1])
        waves.append(np.fft.ifft(full).real * (nf / dur))

    if args.window:
        start = int(args.window[0] / DT)
        count = int(args.window[1] / DT) + 1
        source = np.arange(count) + start
        inside = (source >= 0) & (source < nf)
        out = []
        for x in waves:
            y = np.zeros(count)
            y[inside] = x[source[inside]]
            out.append(y)
    else:
        out = [x[:nt] for x in waves]

    stride = args.skip + 1
    rows = np.arange(0, len(out[0]), stride)
    lines = [" time(s),NS,EW,UD"]
    lines += [
        f"{t:8.3f},{a:12.4f},{b:12.4f},{c:12.4f},"
        for t, a, b, c in zip(
            (rows * DT).tolist(), *(x[rows].tolist() for x in out)
        )
    ]
    write_lines(args.output, lines)


if __name__ == "__main__":
    main()
