#!/usr/bin/env python3
"""Designs the FSK pump's filters and tone rotations and writes FskTables.cpp.

Run by hand from this folder (python3 DesignFskTables.py); the output is
checked in, so the build needs no Python. The filters are windowed-sinc
designs (Hamming window):
  transmit, 32 taps Q15: a band-pass around each channel's tone pair, unit
    gain at the channel's centre;
  receive, 64 taps, applied to the complex baseband after mixing down by the
    channel's centre: a low-pass with unit gain at 0 Hz in the kernel's
    shift of 16, cut off above the channel's tone offsets and below the
    other channel's.
"""
import math

RATE = 7200.0


def hamming(n, taps):
    return 0.54 - 0.46 * math.cos(2 * math.pi * n / (taps - 1))


def lowpass(taps, cutoff):
    mid = (taps - 1) / 2.0
    h = []
    for n in range(taps):
        t = n - mid
        wc = 2 * math.pi * cutoff / RATE
        v = wc / math.pi if t == 0 else math.sin(wc * t) / (math.pi * t)
        h.append(v * hamming(n, taps))
    return h


def response(h, f):
    re = sum(v * math.cos(2 * math.pi * f * n / RATE) for n, v in enumerate(h))
    im = sum(v * math.sin(2 * math.pi * f * n / RATE) for n, v in enumerate(h))
    return math.hypot(re, im)


def bandpass(taps, centre, half_width, scale):
    base = lowpass(taps, half_width)
    h = [2 * v * math.cos(2 * math.pi * centre * (n - (taps - 1) / 2.0) / RATE) for n, v in enumerate(base)]
    g = response(h, centre)
    return [round(scale * v / g) for v in h]


def receive_lowpass(taps, cutoff, scale):
    h = lowpass(taps, cutoff)
    g = sum(h)
    q = [round(scale * v / g) for v in h]
    return q


def rotation(f):
    a = 2 * math.pi * f / RATE
    return round(16384 * math.cos(a)), round(16384 * math.sin(a))


TX = [
    ("kV21Channel1XmtFIRCoeffs", 1080, 450),
    ("kV21Channel2XmtFIRCoeffs", 1750, 450),
    ("kV23FwrdChanXmtFIRCoeffs", 1700, 800),
    ("kV23BkwdChanXmtFIRCoeffs", 420, 450),
]
RX = [
    ("gV21RcvFIRCoeffs", 330),
    ("gV23FwrdChanRcvFIRCoeffs", 900),
    ("gV23BkwdChanRcvFIRCoeffs", 120),
]
TONES = [390, 420, 450, 980, 1080, 1180, 1200, 1300, 1650, 1700, 1750, 1850, 2100, 2200]


def row(values):
    lines = []
    for i in range(0, len(values), 8):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + 8]) + ",")
    return "\n".join(lines)


def main():
    out = ["// Written by DesignFskTables.py: do not edit by hand.",
           '#include "softmodem/src/DataModem/Fsk/FskTables.h"', "",
           "namespace fsk_tables {"]
    for name, centre, half in TX:
        out.append("const int16_t %s[kXmtTaps] = {\n%s\n};" % (name, row(bandpass(32, centre, half, 32767 * 0.97))))
    for name, cutoff in RX:
        out.append("const int16_t %s[kRcvTaps] = {\n%s\n};" % (name, row(receive_lowpass(64, cutoff, 65536))))
    out.append("const FskTone kTones[kToneCount] = {")
    for f in TONES:
        x, y = rotation(f)
        out.append("    {%d, {%d, %d}}," % (f, x, y))
    out.append("};")
    out.append("}  // namespace fsk_tables")
    with open("FskTables.cpp", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
