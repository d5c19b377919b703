# Writes oneclass5.csv: 500 answers to five yes/no items drawn independently
# (one latent class) with P(yes) 0.7, 0.6, 0.5, 0.4 and 0.8, from Python's
# own generator with seed 2. Run once; the table is kept beside it.
import itertools
import random

random.seed(2)
p = [0.7, 0.6, 0.5, 0.4, 0.8]
counts = {}
for _ in range(500):
    pattern = tuple("yes" if random.random() < q else "no" for q in p)
    counts[pattern] = counts.get(pattern, 0) + 1
with open("oneclass5.csv", "w") as out:
    out.write("A,B,C,D,E,n\n")
    for pattern in itertools.product(["yes", "no"], repeat=5):
        out.write(",".join(pattern) + "," + str(counts.get(pattern, 0)) + "\n")
