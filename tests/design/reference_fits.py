#!/usr/bin/env python3
"""Reference fits of the three tables of the tabfit-design tests, without
tabfit or tabfit-design.

For each table this script reads the long CSV file with Python's csv module,
builds the design of the formula from its own definition of the cell order
(the last factor fastest) and of the coding, fits it by the Newton-Raphson
fit of the Poisson log-likelihood of examples/reference_fits.py, and writes
tests/design/data/NAME.expect: G2, X2, df, rank and every estimate with its
standard error, in the format of the examples' .expect files.

  python3 tests/design/reference_fits.py           print the figures
  python3 tests/design/reference_fits.py --write   also write the .expect files
"""

import csv
import importlib.util
import itertools
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")
loader_of = importlib.util.spec_from_file_location(
    "reference_fits", os.path.join(HERE, "..", "..", "examples", "reference_fits.py"))
ref = importlib.util.module_from_spec(loader_of)
loader_of.loader.exec_module(ref)


def read_counts(name, delimiter=","):
    """The counts of a long table by the tuple of its level names (all
    columns but the last, in the file's order)."""
    with open(os.path.join(DATA, name), newline="") as f:
        rows = list(csv.reader(f, delimiter=delimiter))
    return {tuple(r[:-1]): float(r[-1]) for r in rows[1:]}


def dummy(level, levels, ref_level):
    return [1 if level == l else 0 for l in levels if l != ref_level]


def effect(level, levels, ref_level):
    if level == ref_level:
        return [-1] * (len(levels) - 1)
    return [1 if level == l else 0 for l in levels if l != ref_level]


def products(a, b):
    """The columns of an interaction: the products, b's columns fastest."""
    return [x * y for x in a for y in b]


def fit(name, title, cells, design, counts, labels_note):
    e = ref.Expect(name, title)
    c = [[float(v) for v in row] for row in design]
    beta, mu, cov = ref.newton_poisson(c, counts)
    p = len(design[0])
    e.fit(counts, mu, len(counts) - p, p, int(sum(counts)))
    for k in range(p):
        e.add("param %d est" % (k + 1), beta[k], labels_note[k])
        e.add("param %d se" % (k + 1), math.sqrt(cov[k][k]))
    return e


def hec(write):
    # R's HairEyeColor; model Hair*Eye + Sex, dummy coding, first levels the
    # references. Cells: Hair slowest, then Eye, Sex fastest.
    counts_by = read_counts("hec.csv")
    hair = ["Black", "Brown", "Red", "Blond"]
    eye = ["Brown", "Blue", "Hazel", "Green"]
    sex = ["Male", "Female"]
    cells = list(itertools.product(hair, eye, sex))
    design = []
    for h, e_, s in cells:
        hh, ee, ss = dummy(h, hair, "Black"), dummy(e_, eye, "Brown"), dummy(s, sex, "Male")
        design.append([1] + hh + ee + ss + products(hh, ee))
    counts = [counts_by[(h, e_, s)] for h, e_, s in cells]
    notes = ["mean", "Brown", "Red", "Blond", "Blue", "Hazel", "Green", "Female"] + \
        ["%s:%s" % (h, e_) for h in hair[1:] for e_ in eye[1:]]
    ex = fit("hec", "hair x eye x sex, Hair*Eye + Sex, dummy", cells, design, counts, notes)
    if write:
        ex.write_to(os.path.join(DATA, "hec.expect"))


def ucb(write):
    # R's UCBAdmissions; model Admit*Dept + Gender*Dept (admission and gender
    # independent within departments), effect coding: the last levels
    # (Rejected, Female) and department A are -1. Cells: Admit slowest, then
    # Gender, Dept fastest, as the columns of the file stand.
    counts_by = read_counts("ucb.tsv", "\t")
    admit = ["Admitted", "Rejected"]
    gender = ["Male", "Female"]
    dept = list("ABCDEF")
    cells = list(itertools.product(admit, gender, dept))
    design = []
    for a, g, d in cells:
        aa = effect(a, admit, "Rejected")
        gg = effect(g, gender, "Female")
        dd = effect(d, dept, "A")
        design.append([1] + aa + dd + gg + products(aa, dd) + products(gg, dd))
    counts = [counts_by[(a, g, d)] for a, g, d in cells]
    notes = ["mean", "Admitted"] + dept[1:] + ["Male"] + ["Adm:" + d for d in dept[1:]] + \
        ["Male:" + d for d in dept[1:]]
    ex = fit("ucb", "Berkeley admissions, Admit*Dept + Gender*Dept, effect", cells, design,
             counts, notes)
    if write:
        ex.write_to(os.path.join(DATA, "ucb.expect"))


def teen(write):
    # Health concerns of teenagers by sex and age (Brunswick 1971, as given by
    # Fienberg, The Analysis of Cross-Classified Categorical Data): menstrual
    # problems of boys are a structural zero, two cells (one per age group)
    # left out of the table. Model concern*sex + concern*age + sex*age, dummy
    # coding, reference concern Nothing and the first levels otherwise. Cells:
    # concern slowest, then sex, age fastest.
    counts_by = read_counts("teen.csv")
    concern = ["Sex, reproduction", "Menstrual problems", "How healthy I am", "Nothing"]
    sex = ["Male", "Female"]
    age = ["12-15", "16-17"]
    cells = [c for c in itertools.product(concern, sex, age)
             if not (c[0] == "Menstrual problems" and c[1] == "Male")]
    design = []
    for c_, s, a in cells:
        cc = dummy(c_, concern, "Nothing")
        ss, aa = dummy(s, sex, "Male"), dummy(a, age, "12-15")
        cs = products(cc, ss)
        # Menstrual problems x Female equals the Menstrual problems column on
        # the cells kept (every such cell is a girl's): it is left out.
        assert cs[1] == cc[1]
        design.append([1] + cc + ss + aa + [cs[0], cs[2]] + products(cc, aa) + products(ss, aa))
    counts = [counts_by[c] for c in cells]
    notes = ["mean", "Sex", "Menstrual", "Healthy", "Female", "16-17", "Sex:Female",
             "Healthy:Female", "Sex:16-17", "Menstrual:16-17", "Healthy:16-17", "Female:16-17"]
    ex = fit("teen", "teenagers' health concerns, no three-factor interaction, a structural zero",
             cells, design, counts, notes)
    if write:
        ex.write_to(os.path.join(DATA, "teen.expect"))


def write_to(self, path):
    with open(path, "w") as f:
        f.write("# Figures tabfit must report for the job tabfit-design writes for\n")
        f.write("# %s, computed by tests/design/reference_fits.py without\n" % self.name)
        f.write("# either program (see that file). Compared at the printed precision.\n")
        for line in self.lines:
            f.write(line + "\n")


ref.Expect.write_to = write_to

if __name__ == "__main__":
    write = "--write" in sys.argv[1:]
    for table in (hec, ucb, teen):
        table(write)
