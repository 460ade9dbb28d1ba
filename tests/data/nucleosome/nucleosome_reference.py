"""Reference values for the nucleosome positioning scores, worked out apart from the program.

  nucleosome_reference.py sectors      the rotational sector of each of the 124 step positions, one line
  nucleosome_reference.py cases        the window scores the tests keep as constants, "name score" a line
  nucleosome_reference.py scores SEQ   the score of every 125-letter window of SEQ, one a line

Sectors: a step k steps from the window's middle (61 - i before it, i - 62 after it) lies at the angle
trunc(k * 35.294117 + 17.647058) mod 360, in 32-bit float arithmetic (360 / 10.2 degrees a step, the half step
added); steps 52 to 61 are turned on by 145 degrees, steps 62 to 71 to |angle - 145|; the sector is
(angle - 15) / 30 truncated toward zero.
Scores, in double precision: the sum over the window's 124 steps of 0.616 * ln(frequency of the step's class at
its sector). A GC step after the window's first letter is keyed with the letter before it (TGC, CGC, AGC, GGC);
letters are taken in upper case, and a step with no class adds nothing.

Run with /usr/bin/python3; it needs nothing beyond the standard library.
"""
import math
import struct
import sys

WINDOW = 125
STEPS = WINDOW - 1

# Step texts and their classes.
CLASSES = {
    "CG": 0, "TG": 1, "CA": 1, "TA": 2, "GG": 3, "CC": 3, "AG": 4, "CT": 4, "GA": 5, "TC": 5,
    "AA": 6, "TT": 6, "AT": 7, "GT": 8, "AC": 8, "GC": 9, "TGC": 9, "CGC": 9, "AGC": 10, "GGC": 11,
}

# Frequency of each class (row) at each of the 12 sectors (column).
FREQUENCIES = [
    [1.48, 1.21, 0.96, 1.03, 1.05, 0.68, 0.65, 0.68, 1.05, 1.03, 0.96, 1.21],
    [1.23, 1.06, 0.95, 1.07, 1.02, 0.84, 0.88, 0.84, 1.02, 1.07, 0.95, 1.06],
    [0.84, 0.89, 0.83, 0.96, 1.14, 1.23, 1.05, 1.23, 1.14, 0.96, 0.83, 0.89],
    [1.32, 1.16, 0.98, 1.05, 0.91, 0.83, 0.84, 0.83, 0.91, 1.05, 0.98, 1.16],
    [1.04, 1.07, 1.15, 0.94, 0.92, 0.96, 0.88, 0.96, 0.92, 0.94, 1.15, 1.07],
    [1.04, 1.02, 1.01, 0.98, 0.99, 1.02, 0.91, 1.02, 0.99, 0.98, 1.01, 1.02],
    [0.66, 0.69, 0.86, 1.03, 1.15, 1.29, 1.30, 1.29, 1.15, 1.03, 0.86, 0.69],
    [0.95, 0.93, 0.92, 0.96, 0.97, 1.09, 1.34, 1.09, 0.97, 0.96, 0.92, 0.93],
    [0.91, 1.10, 1.14, 0.96, 0.96, 0.90, 0.98, 0.90, 0.96, 0.96, 1.14, 1.10],
    [1.07, 1.07, 1.22, 0.75, 0.96, 1.08, 0.76, 1.08, 0.96, 0.75, 1.22, 1.07],
    [0.96, 1.33, 1.16, 1.02, 0.81, 0.82, 0.77, 0.82, 0.81, 1.02, 1.16, 1.33],
    [1.28, 1.48, 1.28, 1.07, 0.66, 0.50, 0.73, 0.50, 0.66, 1.07, 1.28, 1.48],
]

WEIGHT = 0.616


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def sector(i):
    k = 61 - i if i < 62 else i - 62
    # The product and the sum of two 32-bit floats are exact in double; one rounding gives the float result.
    x = f32(f32(f32(k) * f32(35.294117)) + f32(17.647058))
    a = math.trunc(x) % 360
    if 52 <= i <= 61:
        a = (a + 145) % 360
    elif 62 <= i <= 71:
        a = abs(a - 145) % 360
    return math.trunc((a - 15) / 30)


SECTORS = [sector(i) for i in range(STEPS)]


def window_score(text, b):
    total = 0.0
    for i in range(STEPS):
        step = text[b + i:b + i + 2]
        if step == "GC" and i > 0:
            step = text[b + i - 1:b + i + 2]
        c = CLASSES.get(step)
        if c is not None:
            total += WEIGHT * math.log(FREQUENCIES[c][SECTORS[i]])
    return total


def scores(text):
    text = text.upper()
    return [window_score(text, b) for b in range(len(text) - WINDOW + 1)]


def cases():
    tgc = "A" * 10 + "TGC" + "A" * 112
    agc = "A" * 10 + "AGC" + "A" * 112
    opening_gc = scores("A" + "GC" + "A" * 123)
    return [
        ("poly_a", scores("A" * WINDOW)[0]),
        ("tgc_at_10", scores(tgc)[0]),
        ("agc_at_10", scores(agc)[0]),
        ("agc_at_0", opening_gc[0]),
        ("gc_at_0", opening_gc[1]),
    ]


def main(args):
    if args == ["sectors"]:
        print(" ".join(str(s) for s in SECTORS))
    elif args == ["cases"]:
        for name, value in cases():
            print("%s %.6f" % (name, value))
    elif len(args) == 2 and args[0] == "scores":
        for value in scores(args[1]):
            print("%.9g" % value)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
