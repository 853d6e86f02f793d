#!/usr/bin/python3
"""Designs the V.22 receiver's interpolating low-pass and writes
V22InterpolatorCoeff.cpp.

Run by hand from this folder (python3 DesignV22Tables.py, with Debian's numpy and
scipy); the output is checked in, so the build needs no Python. One
prototype of 497 taps at eight times the line rate (57600 samples a second)
is a least-squares design whose pass band follows the receive shaping (0 dB
at 0 Hz, +3.4 dB at 150 Hz, -0.3 dB at 300 Hz, -15.6 dB at 450 Hz) and whose
stop band, weighted 400 times, is at least 60 dB down from 600 Hz up. The
band targets lie above the wanted values because the fit smooths them. Branch b (0..8) takes every eighth prototype
tap from offset -b: the same filter for a sampling instant b/8 of a sample
later, branch 8 being branch 0 one whole sample later. Each branch has 72
taps in the correlation order (tap 0 meets the oldest sample) and a tap
sum near 2.0 in Q16, which restores the half amplitude that mixing a real
signal down leaves.
"""
import numpy as np
from scipy import signal

RATE = 7200.0
PHASES = 8
BRANCHES = 9
TAPS = 72
PROTO = 8 * 62 + 1
DC_SUM = 130712


def design():
    fs = RATE * PHASES
    db = lambda v: 10 ** (v / 20.0)
    bands = [0, 150, 150, 300, 300, 450, 600, fs / 2]
    desired = [1.0, db(5.4), db(5.4), db(1.6), db(1.6), db(-40), 0, 0]
    weight = [1, 1, 1, 400]
    return signal.firls(PROTO, bands, desired, weight=weight, fs=fs)


def branches(proto):
    scale = DC_SUM * PHASES / proto.sum()
    out = []
    for b in range(BRANCHES):
        row = []
        for t in range(TAPS):
            m = PHASES * t - b
            row.append(int(round(scale * proto[m])) if 0 <= m < len(proto) else 0)
        out.append(row)
    return out


def response_db(row, f):
    n = np.arange(len(row))
    h = np.sum(np.array(row) * np.exp(-2j * np.pi * f * n / RATE))
    return 20 * np.log10(abs(h) / abs(sum(row)) + 1e-12)


def main():
    rows = branches(design())
    for b, row in enumerate(rows):
        worst = max(response_db(row, f) for f in np.arange(600, 3601, 10))
        print("branch %d: sum %d, 150 Hz %+.2f dB, 300 Hz %+.2f dB, 450 Hz %+.2f dB, worst from 600 Hz %.1f dB"
              % (b, sum(row), response_db(row, 150), response_db(row, 300), response_db(row, 450), worst))
    lines = [
        "// Written by DesignV22Tables.py beside this file: do not edit by hand.",
        '#include "softmodem/src/DataModem/V22/V22Tables.h"',
        "",
        "namespace v22_tables {",
        "const int16_t gV22InterpolatorCoeff[kInterpolatorBranches * kInterpolatorTaps] = {",
    ]
    for b, row in enumerate(rows):
        lines.append("    // branch %d" % b)
        for i in range(0, TAPS, 12):
            lines.append("    " + " ".join("%d," % v for v in row[i:i + 12]))
    lines += ["};", "}  // namespace v22_tables", ""]
    with open("V22InterpolatorCoeff.cpp", "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
