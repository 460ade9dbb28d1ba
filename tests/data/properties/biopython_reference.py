"""Reference values from Biopython for the DNA and protein property calculators.

  biopython_reference.py tm SEQ...       Tm_NN with Breslauer (1986) set up as our model, one value a line
  biopython_reference.py protein SEQ...  ProtParam figures, one line a sequence

Our melting temperature uses the Breslauer pairs with one entropy of initiation (-16.8 e.u.) whatever the
ends, a strand concentration of 1 uM used as a quarter of it, 16.6 log10 [Na+] at 50 mM, and adds 0.5.
Our titration uses ProtParam's pK tables but gives each chain end the charge sign of the residue there,
and leaves the side chains of the two end residues to those terminal terms.
"""
import sys

from Bio.SeqUtils import MeltingTemp as mt
from Bio.SeqUtils import IsoelectricPoint as ipm
from Bio.SeqUtils.ProtParam import ProteinAnalysis

ALPHABET = "GAVLIPFYWSTDENQCMHKR"


def melting_temperature(seq):
    table = dict(mt.DNA_NN1)
    table["init_oneG/C"] = (0, -16.8)
    table["init_allA/T"] = (0, -16.8)
    table["init_5T/A"] = (0, 0)
    # Non-empty tables that hold no Watson-Crick pair, so no mismatch or dangling-end term applies.
    none = {"XX/XX": (0, 0)}
    tm = mt.Tm_NN(seq, nn_table=table, tmm_table=none, imm_table=none, de_table=none,
                  dnac1=250, dnac2=0, selfcomp=False, Na=50, saltcorr=1)
    return tm + 0.5


def sign_of(residue):
    if residue in ("K", "R", "H"):
        return 1
    if residue in ("D", "E", "C", "Y"):
        return -1
    return 0


def our_titration(seq):
    """ProtParam's charge evaluator with the groups of our titration."""
    ip = ipm.IsoelectricPoint(seq)
    counts = ProteinAnalysis(seq).count_amino_acids()
    inner = {aa: counts[aa] for aa in ipm.charged_aas}
    for end in (seq[0], seq[-1]):
        if end in inner and inner[end] > 0:
            inner[end] -= 1
    pos = {aa: pk for aa, pk in ipm.positive_pKs.items() if aa != "Nterm"}
    neg = {aa: pk for aa, pk in ipm.negative_pKs.items() if aa != "Cterm"}
    content = {aa: float(n) for aa, n in inner.items()}
    n_pk = ipm.pKnterminal.get(seq[0], ipm.positive_pKs["Nterm"])
    c_pk = ipm.pKcterminal.get(seq[-1], ipm.negative_pKs["Cterm"])
    for name, residue, pk in (("Nend", seq[0], n_pk), ("Cend", seq[-1], c_pk)):
        s = sign_of(residue)
        if s > 0:
            pos[name] = pk
        elif s < 0:
            neg[name] = pk
        content[name] = 1.0
    ip.pos_pKs, ip.neg_pKs, ip.charged_aas_content = pos, neg, content
    return ip


def protein(seq):
    pa = ProteinAnalysis(seq)
    counts = pa.count_amino_acids()
    weight = pa.molecular_weight()
    reduced, _ = pa.molar_extinction_coefficient()
    ip = our_titration(seq)
    curve = [ip.charge_at_pH((k + 20) / 10) for k in range(101)]
    pi = 0.0
    for k in range(100):
        if not curve[k + 1] > 0:
            pi = (k + 20) / 10
            break
    fields = [str(counts[a]) for a in ALPHABET]
    fields += ["%.4f" % weight, str(reduced), "%.5f" % curve[54], "%.1f" % pi]
    return " ".join(fields)


def main():
    mode, seqs = sys.argv[1], sys.argv[2:]
    for s in seqs:
        print(repr(melting_temperature(s)) if mode == "tm" else protein(s))


if __name__ == "__main__":
    main()
