#!/usr/bin/python3
"""Designs the V.29 receiver's interpolating baseband low-pass and writes
V29InterpolatorCoeff.cpp.

Run by hand from this folder (python3 DesignV29Tables.py, with Debian's numpy
and scipy); the output is checked in, so the build needs no Python. One
prototype of 185 taps at eight times the line rate (57600 samples a second)
is a least-squares design: flat to 1000 Hz, -1.9 dB at 1200 Hz, -5.4 dB at
1300 Hz, -10.8 dB at 1400 Hz, and a stop band from 1600 Hz up weighted 300
times. With 24 taps a set the fit trades the edge against the stop band:
it leaves about -3 dB at 1200 Hz and -34 dB from 1600 Hz up. Set b (0..8)
takes every eighth prototype tap from offset -b: the same filter for a
sampling instant b/8 of a sample later, set 8 being set 0 one whole sample
later. Each set has 24 taps in the correlation order (tap 0 meets the
oldest sample) and a tap sum near 2.44 in Q15: twice the unit gain, which
restores the half amplitude that mixing a real signal down leaves, and a
little more.
"""
import numpy as np
from scipy import signal

RATE = 7200.0
PHASES = 8
SETS = 9
TAPS = 24
PROTO = PHASES * (TAPS - 1) + 1
DC_SUM = 79900


def design():
    fs = RATE * PHASES
    db = lambda v: 10 ** (v / 20.0)
    bands = [0, 1000, 1000, 1200, 1200, 1300, 1300, 1400, 1600, fs / 2]
    desired = [1.0, 1.0, 1.0, db(-1.9), db(-1.9), db(-5.4), db(-5.4), db(-10.8), 0, 0]
    weight = [1, 1, 1, 1, 300]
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
        band = [response_db(row, f) for f in np.arange(0, 1101, 10)]
        worst = max(response_db(row, f) for f in np.arange(1600, 3601, 10))
        print("set %d: sum %d, largest %d, 0-1100 Hz %+.2f..%+.2f dB, 1200 Hz %+.1f, 1300 Hz %+.1f, 1400 Hz %+.1f dB,"
              " worst from 1600 Hz %.1f dB" % (b, sum(row), max(abs(v) for v in row), min(band), max(band),
                                               response_db(row, 1200), response_db(row, 1300),
                                               response_db(row, 1400), worst))
    lines = [
        "// Written by DesignV29Tables.py beside this file: do not edit by hand.",
        '#include "softmodem/src/FaxModem/V29/V29Tables.h"',
        "",
        "namespace v29_tables {",
        "const int16_t gV29InterpolatorCoeff[kInterpolatorSets][kInterpolatorTaps] = {",
    ]
    for b, row in enumerate(rows):
        lines.append("    // set %d" % b)
        lines.append("    {")
        for i in range(0, TAPS, 8):
            lines.append("        " + " ".join("%d," % v for v in row[i:i + 8]))
        lines.append("    },")
    lines += ["};", "}  // namespace v29_tables", ""]
    with open("V29InterpolatorCoeff.cpp", "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
