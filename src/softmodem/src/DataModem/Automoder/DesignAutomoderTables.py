#!/usr/bin/python3
"""Designs the automoder's suppressor and detector filters and writes
AutomoderTables.cpp.

Run by hand from this folder (python3 DesignAutomoderTables.py, with
Debian's numpy and scipy); the output is checked in, so the build needs no
Python. Every filter has 32 taps in Q15 (unit gain at the middle of its
pass band under the kernel's shift of 15) and is an equiripple design at
7200 samples a second. Detector band-passes keep their band and fall at
least 30 dB below it from 350 Hz outside it; suppressors take out the band
their own modem sends and keep the rest of 300 to 3300 Hz.
"""
import numpy as np
from scipy import signal

RATE = 7200.0
TAPS = 32
EDGE = 350.0

# name: list of (low, high, gain) bands; the bands between are "don't care".
DETECTORS = [
    ("g390HzCoeffs", [(300, 450)]),
    ("g980HzCoeffs", [(980, 1080)]),
    ("g1200HzCoeffs", [(980, 1300)]),
    ("g1800HzCoeffs", [(1650, 1850)]),
    ("g600And3000HzCoeffs", [(450, 600), (2950, 3050)]),
    ("g1300HzCoeffs", [(1180, 1300)]),
    ("g1650HzCoeffs", [(1650, 1750)]),
    ("g2100HzCoeffs", [(2050, 2150)]),
    ("g2400HzCoeffs", [(2350, 2450)]),
]
# name: pass bands and stop bands.
SUPPRESSORS = [
    ("gIdleSupressorCoeffs", [(300, 3000)], [(0, 60), (3400, 3600)]),
    ("gV25SupressorCoeffs", [(300, 1750), (2450, 3300)], [(2050, 2150)]),
    ("gV21OrgSupressorCoeffs", [(300, 650), (1330, 3300)], [(930, 1030)]),
    ("gV21AnsSupressorCoeffs", [(300, 1350), (1950, 3300)], [(1600, 1700)]),
    ("gV22OrgSupressorCoeffs", [(300, 650), (1650, 3300)], [(980, 1300)]),
    ("gV22AnsSupressorCoeffs", [(300, 1750), (2750, 3300)], [(2100, 2400)]),
    ("gV23OrgSupressorCoeffs", [(800, 3300)], [(0, 450)]),
    ("gV23AnsSupressorCoeffs", [(300, 950), (1650, 3300)], [(1250, 1350)]),
    ("gV32OrgSupressorCoeffs", [(300, 1450), (2150, 3300)], [(1750, 1850)]),
    ("gV32AnsSupressorCoeffs", [(950, 2650)], [(0, 600), (3000, 3600)]),
]


def remez(passes, stops):
    bands = sorted([(lo, hi, 1.0) for lo, hi in passes] + [(lo, hi, 0.0) for lo, hi in stops])
    edges, gains = [], []
    for lo, hi, g in bands:
        edges += [lo, hi]
        gains.append(g)
    weights = [1.0 if g > 0 else 3.0 for g in gains]
    return signal.remez(TAPS, edges, gains, weight=weights, fs=RATE)


def detector(bands):
    stops = []
    last = 0.0
    for lo, hi in bands:
        if lo - EDGE > last:
            stops.append((last, lo - EDGE))
        last = hi + EDGE
    if last < RATE / 2:
        stops.append((last, RATE / 2))
    return remez(bands, stops)


def response(h, f):
    n = np.arange(len(h))
    return abs(np.sum(h * np.exp(-2j * np.pi * f * n / RATE)))


def q15(h, passes):
    centre = np.mean([response(h, (lo + hi) / 2) for lo, hi in passes])
    return [int(round(v * 32768 / centre)) for v in h]


def main():
    tables = []
    for name, bands in DETECTORS:
        tables.append((name, q15(detector(bands), bands)))
    for name, passes, stops in SUPPRESSORS:
        tables.append((name, q15(remez(passes, stops), passes)))
    lines = [
        "// Written by DesignAutomoderTables.py beside this file: do not edit by hand.",
        '#include "softmodem/src/DataModem/Automoder/AutomoderTables.h"',
        "",
        "namespace automoder_tables {",
    ]
    for name, taps in tables:
        lines.append("const int16_t %s[kTaps] = {" % name)
        for i in range(0, TAPS, 8):
            lines.append("    " + " ".join("%d," % v for v in taps[i:i + 8]))
        lines.append("};")
    lines += ["}  // namespace automoder_tables", ""]
    with open("AutomoderTables.cpp", "w") as f:
        f.write("\n".join(lines))
    for name, taps in tables:
        print(name, max(abs(v) for v in taps))


if __name__ == "__main__":
    main()
