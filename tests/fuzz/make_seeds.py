#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (corpus/<target>/) from the tests' fixtures and data/.

Seeds are kept small (a few kilobytes at most) so each fuzz run starts quickly. Run it again after
changing it; the files it writes are committed.
"""
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))


def read(*parts):
    with open(os.path.join(root, *parts), "rb") as f:
        return f.read()


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def lines_up_to(data, limit):
    """The whole lines of data within limit bytes."""
    cut = data[:limit]
    return cut[: cut.rfind(b"\n") + 1] if b"\n" in cut else cut


# ---- sequence_file: one byte naming the file (low 3 bits) and the title to write (bits 3-5), then the file.
NAMES = {"": 0, "seq": 1, "txt": 2, "fas": 3, "gcg": 4, "gbk": 5, "str": 6, "xdna": 7}


def sequence_seed(name, ext, data, title=0):
    write("sequence_file", name, bytes([NAMES[ext] | (title << 3)]) + data)


sequence_seed("record.seq", "seq", read("tests/data/files/record.seq"))
sequence_seed("record-no-extension", "", read("tests/data/files/record.seq"), 1)
sequence_seed("hairpin-rna.seq", "seq", read("data/sequences/hairpin-rna.seq"), 2)
sequence_seed("title-60.fas", "fas", read("tests/data/files/title-60.fas"))
sequence_seed("multi.fasta", "fas", read("tests/data/files/multi.fasta"), 3)
sequence_seed("old-form.fas", "fas", read("tests/data/files/old-form.fas"), 4)
sequence_seed("sample.gcg", "gcg", read("tests/data/files/sample.gcg"), 5)
sequence_seed("sample-gcg-no-extension", "", read("tests/data/files/sample.gcg"), 6)
sequence_seed("sample-a.xdna", "xdna", read("data/sequences/sample-a.xdna"))
sequence_seed("sample-b.str", "str", read("data/sequences/sample-b.xdna")[:400], 7)
proteins = read("data/sequences/NC_005816_proteins.faa")
sequence_seed("proteins.faa", "", lines_up_to(proteins, 900))
gb = read("data/sequences/pBAD30.gb")
origin = gb.find(b"ORIGIN")
sequence_seed("pBAD30-short.gbk", "gbk", lines_up_to(gb, 700) + lines_up_to(gb[origin:], 500) + b"//\n")
sequence_seed("pBAD30-no-end.gbk", "gbk", lines_up_to(gb[origin:], 300), 1)
sequence_seed("plain.txt", "txt", b"acgt ACGT\r\nnnRY 123\n")
sequence_seed("protein.txt", "txt", b"MKVLAAGIVG\nLLLWEHQ*\n", 2)
# The packed native variant: 0x9B is ATC, 0xC6 AT, 0xE3 C, 0x41 nothing.
sequence_seed("packed.seq", "seq", b"Tarvelle;Version Beta 2;D;C;packed;" + bytes([0x9B, 0xC6, 0xE3, 0x41, 0x9B]))
sequence_seed("legacy-word", "", b"Quorvane;Version 3.09;x;L;note;mkvGATC", 3)

# ---- codon_table: the file's bytes.
write("codon_table", "default.txt", read("data/Codon/default.txt"))
write("codon_table", "usage_table.txt", read("tests/data/codon/usage_table.txt"))
write("codon_table", "truncated.txt", read("tests/data/codon/truncated.txt"))
write("codon_table", "lower-rna.txt", b"gly ggu\nEND uaa 1.0\nMet AUG ..\n")

# ---- site_file: the file's bytes.
write("site_file", "default-head.txt", lines_up_to(read("data/Enzymes/default.txt"), 2500))
write("site_file", "rules.txt",
      b"; comment line, skipped\n"
      b"EcoRI,\tG/AATTC,\r\n"
      b"#BbvI,\tGCAGC,8,12,\n"
      b"Sau3AI,/GATC,\n"
      b"lower,\tgg/cc,\n"
      b"Two,\tG/AA/TTC,\n"
      b"Tail,\tGAATTC, \n"
      b"Cuts,\tGATATC, +3 , 3,\n"
      b"NoCuts,\tGATATC,\n"
      b"a#b#c,\tGG/CC,\n")

# ---- site_entry: entries of five length-prefixed texts and a byte choosing the flag word.
def entry(name, site, upper, lower, flags=b"", own_flags=False):
    out = b""
    for text in (name, site, upper, lower, flags):
        out += bytes([len(text)]) + text
    return out + bytes([1 if own_flags else 0])


write("site_entry", "enzymes",
      entry(b"EcoRI", b"GAATTC", b"1", b"5") + entry(b"BbvI", b"GCAGC", b"8", b"12") +
      entry(b"Sau3AI", b"GATC", b"0", b"4") + entry(b"Odd", b"GATATC", b"3", b"1"))
write("site_entry", "unusual",
      entry(b"Plus", b"GGCC", b"+2", b"2") + entry(b"Zero", b"GGCC", b"02", b"2") +
      entry(b"", b"GGCC", b"2", b"2") + entry(b"Semi;colon", b"GGCC", b"2", b"2"))

# ---- settings_records: one byte choosing the record, then the stored value.
align = struct.pack("<10i2f4I", 10, 40, 0, 0, 0, 0, 0, 8, 100, 100, 0.5, 0.1, 0, 0x00FF00FF, 0, 0x00C08000)
write("settings_records", "align", bytes([0]) + align)
write("settings_records", "enzyme", bytes([1]) + bytes([1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0]) + struct.pack("<3i", 1, 0, 0))
write("settings_records", "editor-font", bytes([2]) + struct.pack("<2i", 400, 14))
write("settings_records", "print-font", bytes([3]) + struct.pack("<2i", 400, -12))
write("settings_records", "print-format", bytes([4]) + struct.pack("<7i2H", 0, 1, 0, 1, 1, 0, 0, 10, 2))
write("settings_records", "transfac", bytes([5, 1, 1, 1, 1]))
write("settings_records", "short-align", bytes([0]) + align[:40])
write("settings_records", "placement", bytes([6]) + struct.pack("<11i", 44, 0, 1, -1, -1, -1, -1, 120, 80, 1020, 780))
