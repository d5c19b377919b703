#!/usr/bin/env python3
"""Prints the model and labels statements of a hierarchical log-linear model.

  python3 examples/make_design.py LEVELS... -- TERM... [--effect]

LEVELS are the numbers of levels of the factors, slowest first; the factors
are called A, B, C, ... in that order, and the cells are numbered with the
last factor varying fastest (the order in which the data statement must give
the counts). Each TERM is a factor or an interaction written with '*'; list
every term of the model (hierarchical models need their lower-order terms
too). The constant is always the first column.

Dummy coding (the default) makes the first level of each factor the
reference: one 0/1 column for every other level, and the products of those
columns for an interaction. --effect codes the last level of each factor as
-1 in every column of that factor instead.

Example: independence in a 4 x 4 table, and the (AB, AC, BC) model of a
2 x 2 x 2 table:

  python3 examples/make_design.py 4 4 -- A B
  python3 examples/make_design.py 2 2 2 -- A B C A*B A*C B*C
"""

import sys
from itertools import product


def main(argv):
    effect = "--effect" in argv
    argv = [a for a in argv if a != "--effect"]
    if "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    levels = [int(a) for a in argv[:split]]
    names = [chr(ord("A") + k) for k in range(len(levels))]
    terms = [[names.index(f) for f in t.split("*")] for t in argv[split + 1:]]

    # the levels that have a column of their own: all but the first (dummy)
    # or all but the last (effect)
    own = [range(1, n) if not effect else range(0, n - 1) for n in levels]

    def code(factor, level, column_level):
        if level == column_level:
            return 1
        return -1 if effect and level == levels[factor] - 1 else 0

    columns, labels = [], ["mean"]
    for t in terms:
        for lv in product(*(own[f] for f in t)):
            columns.append((t, lv))
            labels.append("".join(names[f] + str(l + 1) for f, l in zip(t, lv)))
    rows = []
    for cell in product(*(range(n) for n in levels)):
        row = [1]
        for t, lv in columns:
            v = 1
            for f, l in zip(t, lv):
                v *= code(f, cell[f], l)
            row.append(v)
        rows.append(row)
    print("model %d %d" % (len(rows), len(columns) + 1))
    for row in rows:
        print(" ".join("%2d" % v for v in row))
    # label lines: words only count in columns 1 to 72, and a line that is
    # followed by another ends in a lone ':'
    print("labels")
    line = ""
    for name in labels:
        word = name[:10]
        if line and len(line) + 1 + len(word) + 2 > 72:
            print(line + " :")
            line = ""
        line = (line + " " + word).strip()
    print(line)

if __name__ == "__main__":
    main(sys.argv[1:])
