#!/usr/bin/env python3
"""Writes the program's default enzyme file from a REBASE table of single-cut enzymes.

Usage: make_enzyme_file.py [rebase-single-cut.tsv] [data/Enzymes/default.txt]

Keeps the enzymes that a supplier sells (a supplier letter present), in the table's order, with the cuts
the table gives. Lines are written the way the program itself writes an enzyme file, so reading the file
and writing it back gives the same lines: "Name,<tab>G/AATTC," where the "/" form gives the cuts back
exactly (both inside the site, lower cut = site length - upper cut), and otherwise explicit cuts,
"#Name,<tab>GCAGC,13,17," with "#" for enzymes that cut outside their site.
"""

import os
import sys

IUPAC = set("GATCRYMKSWBDHVN")
HEADER = (
    "; Tarvelle default enzyme file: commercially available restriction enzymes that cut once on each strand.\r\n"
    "; Facts from REBASE. Name, then the site with \"/\" at the upper-strand cut, or the site and both cuts\r\n"
    "; counted from the site's first letter; \"#\" marks enzymes that cut outside their site.\r\n"
)


def site_line(name, site, upper, lower):
    if not name or any(c in name for c in ";#,\t\r\n"):
        raise ValueError("name cannot be written: %r" % name)
    if not site or any(c not in IUPAC for c in site):
        raise ValueError("site of %s is not upper-case IUPAC: %r" % (name, site))
    length = len(site)
    outside = upper < 0 or lower < 0 or upper > length or lower > length
    if not outside and lower == length - upper:
        return "%s,\t%s/%s,\r\n" % (name, site[:upper], site[upper:])
    return "%s%s,\t%s,%d,%d,\r\n" % ("#" if outside else "", name, site, upper, lower)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    source = argv[1] if len(argv) > 1 else os.path.join(repo, "..", "shared", "data", "enzymes",
                                                        "rebase-single-cut.tsv")
    target = argv[2] if len(argv) > 2 else os.path.join(repo, "data", "Enzymes", "default.txt")
    lines = []
    with open(source, encoding="ascii") as table:
        for row in table:
            if row.startswith("#") or not row.strip():
                continue
            fields = row.rstrip("\n").split("\t")
            name, site, upper, lower, length = fields[0], fields[1], int(fields[2]), int(fields[3]), int(fields[4])
            suppliers = fields[5] if len(fields) > 5 else ""
            if len(site) != length:
                raise ValueError("site length of %s does not match its site" % name)
            if suppliers.strip():
                lines.append(site_line(name, site, upper, lower))
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    temporary = target + ".tmp"
    with open(temporary, "w", encoding="ascii", newline="") as out:
        out.write(HEADER)
        out.writelines(lines)
    os.replace(temporary, target)
    print("%d enzymes written to %s" % (len(lines), target))


if __name__ == "__main__":
    main(sys.argv)
