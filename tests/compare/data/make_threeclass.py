# Writes threeclass6.csv: 2000 answers to six yes/no items (1 yes, 2 no)
# drawn from three latent classes of sizes 0.5, 0.3 and 0.2, from Python's
# own generator with seed 5. Run once; the table is kept beside it. It times
# the refits of doc/compare.md's Monte Carlo P values of latent models.
import itertools
import random

random.seed(5)
sizes = [0.5, 0.3, 0.2]
yes = [[0.9, 0.8, 0.85, 0.7, 0.9, 0.75],
       [0.2, 0.3, 0.25, 0.4, 0.1, 0.35],
       [0.8, 0.2, 0.7, 0.3, 0.6, 0.4]]
counts = {}
for _ in range(2000):
    u = random.random()
    c = 0
    while u > sizes[c]:
        u -= sizes[c]
        c += 1
    pattern = tuple(1 if random.random() < yes[c][j] else 2 for j in range(6))
    counts[pattern] = counts.get(pattern, 0) + 1
with open("threeclass6.csv", "w") as out:
    out.write("A,B,C,D,E,F,n\n")
    for pattern in itertools.product([1, 2], repeat=6):
        out.write(",".join(map(str, pattern)) + "," + str(counts.get(pattern, 0)) + "\n")
