#!/usr/bin/python3
"""Designs the V.27ter receiver's interpolating low-pass and writes
V27InterpolatorCoeff.cpp.

Run by hand from this folder (python3 DesignV27Tables.py, with Debian's numpy
and scipy); the output is checked in, so the build needs no Python. One
prototype of 249 taps at eight times the line rate (57600 samples a second)
is a least-squares design: 0 dB at 0 Hz, -2.4 dB from 250 to 800 Hz, -24 dB
at 1000 Hz (the fit leaves about -14) and a stop band from 1200 Hz up,
weighted 1000 times, at least 43 dB down. The dip below the DC gain keeps the
largest tap of every set within 16 bits at the set's tap sum: a flat pass
band to 800 Hz would need taps above 35000; the band then lies within about
4.1 dB of the DC gain. After the shift to the 1800 Hz carrier it
passes about 900 to 2700 Hz. Set b (0..8) takes every eighth prototype tap
from offset -b: the same filter for a sampling instant b/8 of a sample
later, set 8 being set 0 one whole sample later. Each set has 32 taps in
the correlation order (tap 0 meets the oldest sample) and a tap sum near
2.35 in Q16: twice the unit gain, which restores the half amplitude that
mixing a real signal down leaves, and a little more.
"""
import numpy as np
from scipy import signal

RATE = 7200.0
PHASES = 8
SETS = 9
TAPS = 32
PROTO = PHASES * (TAPS - 1) + 1
DC_SUM = 154100


def design():
    fs = RATE * PHASES
    db = lambda v: 10 ** (v / 20.0)
    bands = [0, 60, 250, 800, 850, 1000, 1200, fs / 2]
    desired = [1.0, 1.0, db(-2.4), db(-2.4), db(-2.5), db(-24), 0, 0]
    weight = [1, 1, 1, 1000]
    return signal.firls(PROTO, bands, desired, weight=weight, fs=fs)


def sets(proto):
    scale = DC_SUM * PHASES / proto.sum()
    out = []
    for b in range(SETS):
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
    rows = sets(design())
    for b, row in enumerate(rows):
        band = [response_db(row, f) for f in np.arange(0, 801, 10)]
        worst = max(response_db(row, f) for f in np.arange(1200, 3601, 10))
        print("set %d: sum %d, largest %d, 0-800 Hz %+.2f..%+.2f dB, 1000 Hz %+.1f dB, worst from 1200 Hz %.1f dB"
              % (b, sum(row), max(abs(v) for v in row), min(band), max(band), response_db(row, 1000), worst))
    lines = [
        "// Written by DesignV27Tables.py beside this file: do not edit by hand.",
        '#include "softmodem/src/FaxModem/V27/V27Tables.h"',
        "",
        "namespace v27_tables {",
        "const int16_t gV27InterpolatorCoeff[kInterpolatorSets][kInterpolatorTaps] = {",
    ]
    for b, row in enumerate(rows):
        lines.append("    // set %d" % b)
        lines.append("    {")
        for i in range(0, TAPS, 8):
            lines.append("        " + " ".join("%d," % v for v in row[i:i + 8]))
        lines.append("    },")
    lines += ["};", "}  // namespace v27_tables", ""]
    with open("V27InterpolatorCoeff.cpp", "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
