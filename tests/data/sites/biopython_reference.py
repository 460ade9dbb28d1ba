#!/usr/bin/python3
"""Reference values from Biopython's Bio.Restriction for the site tests.

  classify TABLE          name, overhang class (5, 3 or B), palindromic (0/1), site size, upper and lower
                           cut from the site's first letter (fst5, and size + fst3)
  sites GENBANK FILE TOPO  for each enzyme of the enzyme file: name, then the 1-based site starts that
                           Analysis reports, each with the strand it was found on (+ or -), e.g. 2293+

Analysis reports the base to the right of each cut; a start is recovered from a cut c as c - fst5 on the
upper strand or c + fst3 on the lower one, whichever the enzyme's site actually matches there.
"""
import re
import sys

from Bio import SeqIO
from Bio.Restriction import AllEnzymes, Analysis, RestrictionBatch


def classify(table):
    for row in open(table):
        if row.startswith("#") or not row.strip():
            continue
        name = row.split("\t")[0]
        e = AllEnzymes.get(name)
        ov = "5" if e.is_5overhang() else "3" if e.is_3overhang() else "B" if e.is_blunt() else "?"
        print("%s\t%s\t%d\t%d\t%d\t%d" % (name, ov, e.is_palindromic(), e.size, e.fst5, e.size + e.fst3))


def names_of(enzyme_file):
    names = []
    for line in open(enzyme_file, newline=""):
        line = line.rstrip("\r\n")
        if ";" in line or not line.endswith(","):
            continue
        names.append(line.lstrip("#").split(",")[0].strip())
    return names


def sites(genbank, enzyme_file, topology):
    seq = SeqIO.read(genbank, "genbank").seq
    text = str(seq).upper()
    n = len(text)
    linear = topology == "linear"
    names = names_of(enzyme_file)
    batch = RestrictionBatch([AllEnzymes.get(x) for x in names])
    cuts = Analysis(batch, seq, linear=linear).full()
    wrapped = text + text[:60]
    for name in names:
        e = AllEnzymes.get(name)
        forward = re.compile(e.compsite.pattern.split("|")[0])
        reverse = re.compile(e.compsite.pattern.split("|")[-1])
        found = set()
        for c in cuts[e]:
            for start, pattern, strand in ((c - e.fst5, forward, "+"), (c + e.fst3, reverse, "-")):
                s = (start - 1) % n + 1
                if (linear and not 1 <= start <= n - e.size + 1):
                    continue
                if pattern.match(wrapped, s - 1):
                    found.add((s, strand if not e.is_palindromic() else "+"))
        print(name + "\t" + ",".join("%d%s" % f for f in sorted(found)))


if __name__ == "__main__":
    if sys.argv[1] == "classify":
        classify(sys.argv[2])
    else:
        sites(sys.argv[2], sys.argv[3], sys.argv[4])
