#!/usr/bin/python3
"""Reference pairwise scores from Biopython's PairwiseAligner, for the aligner's pairwise tests.

usage: pairwise_reference.py MODE FAMILY SEQ1 SEQ2 G H
  MODE    local: best local score with gap cost g + k*h (open = -(g+h), extend = -h)
          global: global score where a gap at either end costs only k*h
  FAMILY  blosum (blosum30.txt beside this script, x100), gonnet (Biopython GONNET1992 in tenths, x10),
          id (1000 on the diagonal), iub or simple (nucleotide rules x100, transitions at half a match)
Prints the score as an integer.
"""
import os
import sys

from Bio import Align
from Bio.Align import substitution_matrices

LETTERS = "ABCDEFGHIKLMNPQRSTUVWXYZ"
AMINO_ORDER = "ABCDEFGHIKLMNPQRSTVWXYZ"
BASE_SETS = {"A": "A", "C": "C", "G": "G", "T": "T", "U": "T", "R": "AG", "Y": "CT", "K": "GT", "M": "AC",
             "S": "CG", "W": "AT", "B": "CGT", "D": "AGT", "H": "ACT", "V": "ACG", "N": "ACGT", "X": "ACGT"}


def empty():
    return {(a, b): 0 for a in LETTERS for b in LETTERS}


def blosum30():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "blosum30.txt")
    rows = [list(map(int, line.split())) for line in open(path) if line.strip() and not line.startswith("#")]
    m = empty()
    for i, row in enumerate(rows):
        for j, v in enumerate(row):
            m[AMINO_ORDER[i], AMINO_ORDER[j]] = m[AMINO_ORDER[j], AMINO_ORDER[i]] = v * 100
    return m


def gonnet():
    g = substitution_matrices.load("GONNET1992")
    m = empty()
    for a in g.alphabet:
        for b in g.alphabet:
            if a in LETTERS and b in LETTERS:
                m[a, b] = int(round(g[a][b] * 10)) * 10
    return m


def identity():
    m = empty()
    for a in AMINO_ORDER:
        m[a, a] = 1000
    return m


def nucleotide(rule):
    m = empty()
    for a in BASE_SETS:
        for b in BASE_SETS:
            m[a, b] = rule(a, b)
    for a, b in (("A", "G"), ("C", "T"), ("C", "U")):
        m[a, b] = m[b, a] = m["A", "A"] // 2
    return m


def main():
    mode, family, s1, s2, g, h = sys.argv[1:7]
    g, h = int(g), int(h)
    table = {
        "blosum": blosum30,
        "gonnet": gonnet,
        "id": identity,
        "iub": lambda: nucleotide(lambda a, b: 1000 if set(BASE_SETS[a]) & set(BASE_SETS[b]) else -900),
        "simple": lambda: nucleotide(lambda a, b: 1000 if a == b and a in "ACGTU" else 0),
    }[family]()
    import numpy
    data = numpy.array([[table[a, b] for b in LETTERS] for a in LETTERS], dtype=float)
    aligner = Align.PairwiseAligner()
    aligner.substitution_matrix = substitution_matrices.Array(LETTERS, 2, data)
    aligner.mode = mode
    aligner.open_gap_score = -(g + h)
    aligner.extend_gap_score = -h
    if mode == "global":
        aligner.end_open_gap_score = -h
        aligner.end_extend_gap_score = -h
    print(int(round(aligner.score(s1, s2))))


if __name__ == "__main__":
    main()
