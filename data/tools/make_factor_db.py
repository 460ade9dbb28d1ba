#!/usr/bin/env python3
"""Writes the sample transcription-factor database (transfac.db) from a factors.tsv table.

Usage: make_factor_db.py factors.tsv transfac.db

Tables (every column TEXT, so joins compare equal values):
  Factor(Number, Factor, Species, Kingdom)  one row per factor, species and kingdom
  Reference(Number, Reference)              one row per binding-site line, linked to its factor row
  Sequence(Reference, Sequence)             the binding site of each reference
"""
import os
import sqlite3
import sys


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as tsv:
        for line in tsv:
            line = line.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 4:
                raise SystemExit(f"{path}: a line needs factor, species, kingdom and site: {line!r}")
            rows.append([f.strip() for f in fields[:4]])
    return rows


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    rows = read_rows(source)
    if os.path.exists(target):
        os.remove(target)
    db = sqlite3.connect(target)
    db.executescript(
        """
        CREATE TABLE Factor(Number TEXT, Factor TEXT, Species TEXT, Kingdom TEXT);
        CREATE TABLE Reference(Number TEXT, Reference TEXT);
        CREATE TABLE Sequence(Reference TEXT, Sequence TEXT);
        CREATE INDEX FactorNumber ON Factor(Number);
        CREATE INDEX FactorName ON Factor(Factor);
        CREATE INDEX FactorSpecies ON Factor(Species);
        CREATE INDEX FactorKingdom ON Factor(Kingdom);
        CREATE INDEX ReferenceNumber ON Reference(Number);
        CREATE INDEX ReferenceReference ON Reference(Reference);
        CREATE INDEX SequenceReference ON Sequence(Reference);
        """
    )
    numbers = {}
    for index, (factor, species, kingdom, site) in enumerate(rows, start=1):
        key = (factor, species, kingdom)
        if key not in numbers:
            numbers[key] = str(len(numbers) + 1)
            db.execute("INSERT INTO Factor VALUES (?, ?, ?, ?)", (numbers[key], factor, species, kingdom))
        reference = f"R{index}"
        db.execute("INSERT INTO Reference VALUES (?, ?)", (numbers[key], reference))
        db.execute("INSERT INTO Sequence VALUES (?, ?)", (reference, site))
    db.commit()
    db.execute("VACUUM")
    db.close()


if __name__ == "__main__":
    main()
