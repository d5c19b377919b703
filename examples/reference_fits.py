#!/usr/bin/env python3
"""Reference fits of the example jobs, computed without tabfit.

Plain Python 3 (no numpy). For every example this script builds the design
matrix and the data from the description of the table (factor levels, the
order of the cells), checks that examples/NAME.tab holds exactly that design,
those counts and that filter vector, fits the model by its own methods and
prints the figures that tabfit's report should reproduce:

  complete tables     Newton-Raphson on the Poisson log-likelihood, with step
                      halving; standard errors from the inverse of C'WC
  incomplete tables   EM (expected complete counts, then a Newton fit of the
                      complete table), standard errors from the expected
                      information of the observed cells
  latent classes      also Goodman's EM on class sizes and response
                      probabilities, as a cross-check
  ABO blood groups    also gene counting (Ceppellini-Siniscalco-Smith), and
                      the asymptotic standard errors of the gene frequencies
  P values            the regularized incomplete gamma function (series and
                      continued fraction)

  python3 examples/reference_fits.py           print the figures
  python3 examples/reference_fits.py --write   also write examples/NAME.expect
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- algebra


def solve(a, b):
    """Solves a x = b by Gaussian elimination with partial pivoting."""
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    for k in range(n):
        p = max(range(k, n), key=lambda i: abs(m[i][k]))
        if abs(m[p][k]) < 1e-300:
            raise ZeroDivisionError("singular system")
        m[k], m[p] = m[p], m[k]
        for i in range(k + 1, n):
            f = m[i][k] / m[k][k]
            if f:
                for j in range(k, n + 1):
                    m[i][j] -= f * m[k][j]
    x = [0.0] * n
    for k in range(n - 1, -1, -1):
        s = m[k][n] - sum(m[k][j] * x[j] for j in range(k + 1, n))
        x[k] = s / m[k][k]
    return x


def inverse(a):
    n = len(a)
    cols = [solve(a, [1.0 if i == j else 0.0 for i in range(n)]) for j in range(n)]
    return [[cols[j][i] for j in range(n)] for i in range(n)]


def matvec(c, b):
    return [sum(ci[k] * b[k] for k in range(len(b))) for ci in c]


# ------------------------------------------------------------ probability


def gammq(a, x):
    """Upper regularized incomplete gamma function Q(a, x)."""
    if x <= 0.0:
        return 1.0
    lg = math.lgamma(a)
    if x < a + 1.0:  # series for P
        ap, s, d = a, 1.0 / a, 1.0 / a
        for _ in range(10000):
            ap += 1.0
            d *= x / ap
            s += d
            if abs(d) < abs(s) * 1e-16:
                break
        return 1.0 - s * math.exp(-x + a * math.log(x) - lg)
    b = x + 1.0 - a  # continued fraction for Q (modified Lentz)
    c, d = 1.0 / 1e-300, 1.0 / b
    h = d
    for i in range(1, 10000):
        an = -i * (i - a)
        b += 2.0
        d = an * d + b
        d = 1e-300 if abs(d) < 1e-300 else d
        c = b + an / c
        c = 1e-300 if abs(c) < 1e-300 else c
        d = 1.0 / d
        h *= d * c
        if abs(d * c - 1.0) < 1e-16:
            break
    return math.exp(-x + a * math.log(x) - lg) * h


def chisq_p(x, df):
    return 1.0 if df <= 0 else gammq(df / 2.0, x / 2.0)


# ------------------------------------------------------------------ fits


def loglik(c, y, beta):
    eta = matvec(c, beta)
    return sum(yi * e - math.exp(e) for yi, e in zip(y, eta))


def newton_poisson(c, y, beta=None, tol=1e-12):
    """Poisson log-linear fit of a complete table, full column rank."""
    p = len(c[0])
    if beta is None:
        beta = [0.0] * p
        beta[0] = math.log(sum(y) / len(y))  # every design here has a constant column 1
    for _ in range(500):
        mu = [math.exp(e) for e in matvec(c, beta)]
        score = [sum(c[i][k] * (y[i] - mu[i]) for i in range(len(y))) for k in range(p)]
        info = [[sum(c[i][k] * c[i][l] * mu[i] for i in range(len(y))) for l in range(p)]
                for k in range(p)]
        step = solve(info, score)
        old = loglik(c, y, beta)
        t = 1.0
        while True:
            new = [b + t * s for b, s in zip(beta, step)]
            if loglik(c, y, new) >= old - 1e-9 or t < 1e-6:
                break
            t /= 2.0
        beta = new
        if max(abs(t * s) for s in step) < tol:
            break
    mu = [math.exp(e) for e in matvec(c, beta)]
    info = [[sum(c[i][k] * c[i][l] * mu[i] for i in range(len(y))) for l in range(p)]
            for k in range(p)]
    return beta, mu, inverse(info)


def em_incomplete(c, filt, y, beta, iterations=200000, tol=1e-13):
    """EM for an incomplete table: observed cell j is the sum of the
    complete cells i with filt[i] == j (0-based)."""
    nj = len(y)
    last = None
    for _ in range(iterations):
        mu = [math.exp(e) for e in matvec(c, beta)]
        m = [0.0] * nj
        for i, j in enumerate(filt):
            m[j] += mu[i]
        ystar = [y[j] * mu[i] / m[j] for i, j in enumerate(filt)]
        beta, _, _ = newton_poisson(c, ystar, beta)
        ll = sum(y[j] * math.log(m[j]) - m[j] for j in range(nj) if m[j] > 0)
        if last is not None and abs(ll - last) < tol:
            break
        last = ll
    mu = [math.exp(e) for e in matvec(c, beta)]
    m = [0.0] * nj
    for i, j in enumerate(filt):
        m[j] += mu[i]
    # expected information of the observed cells: sum over j of
    # (d m_j / d beta)(d m_j / d beta)' / m_j
    p = len(beta)
    d = [[0.0] * p for _ in range(nj)]
    for i, j in enumerate(filt):
        for k in range(p):
            d[j][k] += c[i][k] * mu[i]
    info = [[sum(d[j][k] * d[j][l] / m[j] for j in range(nj)) for l in range(p)]
            for k in range(p)]
    return beta, mu, m, inverse(info)


def gof(y, m):
    g = 2.0 * sum(o * math.log(o / e) for o, e in zip(y, m) if o > 0)
    x = sum((o - e) ** 2 / e for o, e in zip(y, m))
    ft = sum(ftdev(o, e) ** 2 for o, e in zip(y, m))
    return g, x, ft


def ftdev(o, e):
    return math.sqrt(o) + math.sqrt(o + 1.0) - math.sqrt(4.0 * e + 1.0)


# ------------------------------------------------------- reading a script


def read_tab(name):
    """The values of the model, data, cells, select, collapse and start
    statements of one of the example jobs (which use no other forms)."""
    lines = open(os.path.join(HERE, name + ".tab")).read().split("\n")
    out = {}
    i = 0
    while i < len(lines):
        w = lines[i].split()
        i += 1
        if not w or w[0][:2] not in ("mo", "da", "ce", "se", "co", "st") or w[0][:4] == "conv":
            continue
        key = w[0][:2]
        if key == "mo":
            n = int(w[1]) * int(w[2])
        elif key == "st":
            n = len(out["model"][0])
        else:
            n = int(w[1])
        vals = []
        while len(vals) < n:
            vals += [float(v) for v in lines[i].split()]
            i += 1
        if key == "mo":
            p = int(w[2])
            out["model"] = [vals[r * p:(r + 1) * p] for r in range(int(w[1]))]
        else:
            out[{"da": "data", "ce": "cells"}.get(key, key)] = vals
    return out


def check_tab(name, design, data, cells=None):
    t = read_tab(name)
    assert t["model"] == [[float(v) for v in r] for r in design], name + ": design differs"
    assert t["data"] == [float(v) for v in data], name + ": data differ"
    if cells is not None:
        assert t["cells"] == [float(v + 1) for v in cells], name + ": cells differ"
    return t


# ------------------------------------------------------------- reporting


class Expect:
    def __init__(self, name, title):
        self.name, self.lines = name, []
        print("\n== %s: %s" % (name, title))

    def add(self, key, value, note=""):
        if isinstance(value, int):
            text = "%d" % value
        else:
            text = "%.6f" % value
        line = "%s %s" % (key, text)
        if note.startswith("tol "):
            line += " " + note
        elif note:
            line += "  # " + note
        self.lines.append(line)
        print("  " + line)

    def fit(self, y, m, df, rank, total):
        g, x, ft = gof(y, m)
        self.add("total", total)
        self.add("rank", rank)
        self.add("df", df)
        self.add("gibbs", g)
        self.add("gibbs_p", chisq_p(g, df))
        self.add("pearson", x)
        self.add("pearson_p", chisq_p(x, df))
        self.add("ft", ft)
        self.add("ft_p", chisq_p(ft, df))

    def param(self, col, beta, var, label=""):
        se = math.sqrt(var)
        z = 1.9600000381469727
        self.add("param %d est" % col, beta, label)
        self.add("param %d se" % col, se)
        self.add("param %d exp" % col, math.exp(beta))
        self.add("param %d lower" % col, math.exp(beta - z * se))
        self.add("param %d upper" % col, math.exp(beta + z * se))

    def write(self):
        path = os.path.join(HERE, self.name + ".expect")
        with open(path, "w") as f:
            f.write("# Figures the report of %s.tab must show, computed by\n" % self.name)
            f.write("# examples/reference_fits.py without tabfit (see README.md).\n")
            f.write("# Each value is compared at the precision the report prints it;\n")
            f.write("# a trailing 'tol X' sets an explicit tolerance instead.\n")
            for line in self.lines:
                f.write(line + "\n")


def effect(level, nlev):
    """Effect (sum-to-zero) coding of a level 0..nlev-1: nlev-1 columns."""
    if level == nlev - 1:
        return [-1] * (nlev - 1)
    return [1 if k == level else 0 for k in range(nlev - 1)]


def dummy(level, nlev):
    """Dummy coding, first level the reference: nlev-1 columns."""
    return [1 if k == level - 1 else 0 for k in range(nlev - 1)]


# --------------------------------------------------------------- examples


def haireye_indep(write):
    # Snee (1974); R HairEyeColor summed over sex. Hair slowest.
    counts = [68, 20, 15, 5, 119, 84, 54, 29, 26, 17, 14, 14, 7, 94, 10, 16]
    design = [[1] + effect(h, 4) + effect(e, 4) for h in range(4) for e in range(4)]
    check_tab("haireye_indep", design, counts)
    e = Expect("haireye_indep", "hair x eye colour, independence, effect coding")
    c = [[float(v) for v in r] for r in design]
    beta, mu, cov = newton_poisson(c, counts)
    n = sum(counts)
    # the independence fit in closed form, as a check of the iteration
    rows = [sum(counts[4 * h:4 * h + 4]) for h in range(4)]
    cols = [sum(counts[e_::4]) for e_ in range(4)]
    closed = [rows[h] * cols[k] / n for h in range(4) for k in range(4)]
    assert max(abs(a - b) for a, b in zip(mu, closed)) < 1e-8
    e.fit(counts, mu, 16 - 7, 7, n)
    for i in (0, 12, 13):
        e.add("observed %d fitted" % (i + 1), mu[i])
        e.add("observed %d deviate" % (i + 1), ftdev(counts[i], mu[i]))
    labels = ["mean", "black", "brown", "red", "e.brown", "e.blue", "e.hazel"]
    for k in range(7):
        e.param(k + 1, beta[k], cov[k][k], labels[k])
    if write:
        e.write()


def haireye_overparam(write):
    # the same table; intercept and one dummy column for every level of
    # both factors: 9 columns of rank 7, fitted by scoring alone.
    counts = [68, 20, 15, 5, 119, 84, 54, 29, 26, 17, 14, 14, 7, 94, 10, 16]
    design = [[1] + [1 if k == h else 0 for k in range(4)] + [1 if k == e_ else 0 for k in range(4)]
              for h in range(4) for e_ in range(4)]
    check_tab("haireye_overparam", design, counts)
    e = Expect("haireye_overparam", "hair x eye colour, overparameterised dummy design")
    n = sum(counts)
    rows = [sum(counts[4 * h:4 * h + 4]) for h in range(4)]
    cols = [sum(counts[k::4]) for k in range(4)]
    mu = [rows[h] * cols[k] / n for h in range(4) for k in range(4)]
    e.fit(counts, mu, 16 - 7, 7, n)
    c = [[float(v) for v in r] for r in design]
    eta = [math.log(v) for v in mu]
    # Scoring moves only within the row space of the design, so it ends at
    # the solution nearest the start values s: beta = s + B'z for seven
    # independent design rows B, with B B' z = eta(B) - B s.
    s = read_tab("haireye_overparam")["st"]
    basis = [0, 1, 2, 3, 4, 8, 12]  # cells whose design rows are independent
    b = [c[i] for i in basis]
    gram = [[sum(x * y for x, y in zip(ri, rj)) for rj in b] for ri in b]
    z = solve(gram, [eta[i] - sum(x * y for x, y in zip(c[i], s)) for i in basis])
    beta = [s[k] + sum(z[r] * b[r][k] for r in range(7)) for k in range(9)]
    assert max(abs(v - w) for v, w in zip(matvec(c, beta), eta)) < 1e-9
    print("  # black - brown = %.6f = log(108/286) = %.6f" % (beta[1] - beta[2], math.log(108 / 286)))
    for k in range(9):
        e.add("param %d est" % (k + 1), beta[k])
        e.add("param %d exp" % (k + 1), math.exp(beta[k]))
    if write:
        e.write()


def drugs_homog(write):
    # Agresti (2002) Table 8.3: alcohol, cigarette, marijuana use of 2276
    # seniors; A slowest, M fastest, yes (1) before no (0).
    counts = [911, 538, 44, 456, 3, 43, 2, 279]
    cells = [(a, ci, m) for a in (1, 0) for ci in (1, 0) for m in (1, 0)]
    design = [[1, a, ci, m, a * ci, a * m, ci * m] for a, ci, m in cells]
    check_tab("drugs_homog", design, counts)
    e = Expect("drugs_homog", "alcohol x cigarettes x marijuana, (AC, AM, CM)")
    c = [[float(v) for v in r] for r in design]
    beta, mu, cov = newton_poisson(c, counts)
    e.fit(counts, mu, 1, 7, sum(counts))
    for i in range(8):
        e.add("observed %d fitted" % (i + 1), mu[i])
    labels = ["mean", "A", "C", "M", "AC", "AM", "CM"]
    for k in range(7):
        e.param(k + 1, beta[k], cov[k][k], labels[k])
    e.add("cov 5 6", cov[4][5], "AC with AM")
    e.add("cov 7 7", cov[6][6])
    if write:
        e.write()


def mobility_quasi(write):
    # R occupationalStatus (Goodman 1979): father's (origin, rows) by son's
    # (destination, columns) status, 8 x 8; the diagonal is left out.
    table = [
        [50, 19, 26, 8, 7, 11, 6, 2],
        [16, 40, 34, 18, 11, 20, 8, 3],
        [12, 35, 65, 66, 35, 88, 23, 21],
        [11, 20, 58, 110, 40, 183, 64, 32],
        [2, 8, 12, 23, 25, 46, 28, 12],
        [12, 28, 102, 162, 90, 554, 230, 177],
        [0, 6, 19, 40, 21, 158, 143, 71],
        [0, 3, 14, 32, 15, 126, 91, 106],
    ]
    cells = [(r, k) for r in range(8) for k in range(8) if r != k]
    counts = [table[r][k] for r, k in cells]
    design = [[1] + dummy(r, 8) + dummy(k, 8) for r, k in cells]
    check_tab("mobility_quasi", design, counts)
    e = Expect("mobility_quasi", "occupational mobility, quasi-independence")
    # iterative proportional fitting of the two margins over the
    # off-diagonal cells, the classical fit of quasi-independence
    fit = [[0.0 if r == k else 1.0 for k in range(8)] for r in range(8)]
    rt = [sum(table[r][k] for k in range(8) if k != r) for r in range(8)]
    ct = [sum(table[r][k] for r in range(8) if r != k) for k in range(8)]
    for _ in range(100000):
        for r in range(8):
            s = sum(fit[r])
            fit[r] = [v * rt[r] / s for v in fit[r]]
        for k in range(8):
            s = sum(fit[r][k] for r in range(8))
            for r in range(8):
                fit[r][k] *= ct[k] / s
        if max(abs(sum(fit[r]) - rt[r]) for r in range(8)) < 1e-11:
            break
    mu = [fit[r][k] for r, k in cells]
    c = [[float(v) for v in r] for r in design]
    beta, mu2, cov = newton_poisson(c, counts)
    assert max(abs(a - b) for a, b in zip(mu, mu2)) < 1e-6
    e.fit(counts, mu2, 56 - 15, 15, sum(counts))
    for i, (r, k) in enumerate(cells):
        if (r, k) in ((0, 1), (5, 7), (7, 5)):
            e.add("observed %d fitted" % (i + 1), mu2[i], "origin %d, destination %d" % (r + 1, k + 1))
            e.add("observed %d deviate" % (i + 1), ftdev(counts[i], mu2[i]))
    for k in (1, 8, 15):
        e.param(k, beta[k - 1], cov[k - 1][k - 1])
    if write:
        e.write()


def rolecon_lca(write):
    # Stouffer and Toby (1951), Goodman (1974): four dichotomous items,
    # 1 = particularistic response; patterns A slowest, 0 before 1.
    counts = [42, 23, 6, 25, 6, 24, 7, 38, 1, 4, 1, 6, 2, 9, 2, 20]
    pats = [(a, b, c_, d) for a in (0, 1) for b in (0, 1) for c_ in (0, 1) for d in (0, 1)]
    # complete table: latent class X slowest (0, then 1), then the pattern
    design = [[1, x] + list(p) + [x * v for v in p] for x in (0, 1) for p in pats]
    filt = [i for _ in (0, 1) for i in range(16)]
    t = check_tab("rolecon_lca", design, counts, filt)
    e = Expect("rolecon_lca", "role conflict, two latent classes")
    c = [[float(v) for v in r] for r in design]
    beta, mu, m, cov = em_incomplete(c, filt, [float(v) for v in counts], t["st"])
    # Goodman's parameterization, fitted by its own EM from a neutral start
    pi, pr = [0.5, 0.5], [[0.2] * 4, [0.7] * 4]
    for _ in range(20000):
        post = []
        for y, p in zip(counts, pats):
            w = [pi[x] * math.prod(pr[x][k] if p[k] else 1 - pr[x][k] for k in range(4))
                 for x in (0, 1)]
            s = sum(w)
            post.append([y * v / s for v in w])
        tot = [sum(q[x] for q in post) for x in (0, 1)]
        pi = [v / sum(counts) for v in tot]
        pr = [[sum(q[x] for q, p in zip(post, pats) if p[k]) / tot[x] for k in range(4)]
              for x in (0, 1)]
    goodman = [sum(counts) * sum(pi[x] * math.prod(pr[x][k] if p[k] else 1 - pr[x][k]
                                                   for k in range(4)) for x in (0, 1))
               for p in pats]
    assert max(abs(a - b) for a, b in zip(goodman, m)) < 1e-5, (goodman, m)
    e.fit(counts, m, 16 - 10, 10, sum(counts))
    size = [sum(mu[:16]), sum(mu[16:])]
    e.add("collapsed 1", size[0], "fitted size of class X=0")
    e.add("collapsed 2", size[1], "fitted size of class X=1")
    e.add("prop", size[0] / sum(size))
    for x in (0, 1):
        for k in range(4):
            print("  # P(item %s particularistic | X=%d) = %.4f" % ("ABCD"[k], x, pr[x][k]))
    labels = ["mean", "X", "A", "B", "C", "D", "XA", "XB", "XC", "XD"]
    for k in (2, 3, 4, 6):
        e.param(k, beta[k - 1], cov[k - 1][k - 1], labels[k - 1])
    if write:
        e.write()


def berkeley_boot(write):
    # UC Berkeley graduate admissions 1973 (Bickel, Hammel and O'Connell
    # 1975; R UCBAdmissions): department slowest, gender (male, female),
    # admission (admitted, rejected) fastest.
    counts = [512, 313, 89, 19, 353, 207, 17, 8, 120, 205, 202, 391,
              138, 279, 131, 244, 53, 138, 94, 299, 22, 351, 24, 317]
    cells = [(d, g, a) for d in range(6) for g in (0, 1) for a in (0, 1)]
    # [AD][AG][GD]: mean, rejected, departments B-F, female, rejected x
    # department, female x department, rejected x female
    design = []
    for d, g, a in cells:
        dd = dummy(d, 6)
        design.append([1, a] + dd + [g] + [a * v for v in dd] + [g * v for v in dd] + [a * g])
    check_tab("berkeley_boot", design, counts)
    e = Expect("berkeley_boot", "Berkeley admissions, homogeneous association")
    c = [[float(v) for v in r] for r in design]
    beta, mu, cov = newton_poisson(c, counts)
    e.fit(counts, mu, 24 - 19, 19, sum(counts))
    e.param(19, beta[18], cov[18][18], "RejFem")
    coll = [0.0] * 4
    for (d, g, a), v in zip(cells, mu):
        coll[2 * g + a] += v
    obs = [0] * 4
    for (d, g, a), v in zip(cells, counts):
        obs[2 * g + a] += v
    assert max(abs(x - y) for x, y in zip(coll, obs)) < 1e-6  # the model holds the AG margin
    for k in range(4):
        e.add("collapsed %d" % (k + 1), coll[k])
    lor = math.log(coll[0] * coll[3] / (coll[1] * coll[2]))
    e.add("or", math.exp(lor), "men's odds of admission over women's")
    e.add("prop", coll[0] / (coll[0] + coll[1]), "admission rate of men")
    # Multinomial sampling of the 4526 applicants: each refit holds the
    # sample's admission-by-gender margin, so the bootstrap estimates the
    # mean (the observed margin) and the delta-method standard error of
    # each collapsed cell, of the log odds ratio and of the proportion.
    # With 200 samples a standard error is estimated to about 5%; the
    # tolerances allow five times that, and four standard errors of a mean.
    n = sum(counts)
    nboot = 200
    e.add("boot samples", nboot)

    def around(key, mean, se):
        e.add(key + " mean", mean, "tol %.6f" % (4 * se / math.sqrt(nboot)))
        e.add(key + " se", se, "tol %.6f" % (0.25 * se))

    for k in range(4):
        around("boot %d" % (k + 1), obs[k], math.sqrt(obs[k] * (1 - obs[k] / n)))
    around("boot logor", lor, math.sqrt(sum(1.0 / v for v in obs)))
    p = obs[0] / (obs[0] + obs[1])
    around("boot prop", p, math.sqrt(p * (1 - p) / (obs[0] + obs[1])))
    if write:
        e.write()


def abo_genes(write, name="abo_genes"):
    # Rao (1973, p. 372): ABO phenotypes of 435 people. abo_map.tab is the
    # same job, written by tabfit-design from a map of genotypes to
    # phenotypes (abo_map.csv) and the counts of the phenotypes (abo.csv).
    pheno = {"A": 182, "B": 60, "AB": 17, "O": 176}
    order = ["A", "B", "AB", "O"]
    counts = [pheno[k] for k in order]
    alleles = ["A", "B", "O"]
    geno = [(a, b) for a in alleles for b in alleles]  # maternal slowest

    def phen(g):
        s = set(g) - {"O"}
        return "O" if not s else "".join(sorted(s))

    design = [[1, g.count("A"), g.count("B")] for g in geno]
    filt = [order.index(phen(g)) for g in geno]
    check_tab(name, design, counts, filt)
    e = Expect(name, "ABO blood groups, Hardy-Weinberg gene frequencies")
    n = sum(counts)
    # gene counting
    p, q, r = 1 / 3, 1 / 3, 1 / 3
    for _ in range(10000):
        naa = pheno["A"] * p * p / (p * p + 2 * p * r)
        nbb = pheno["B"] * q * q / (q * q + 2 * q * r)
        p, q = ((2 * naa + (pheno["A"] - naa) + pheno["AB"]) / (2 * n),
                (2 * nbb + (pheno["B"] - nbb) + pheno["AB"]) / (2 * n))
        r = 1 - p - q
    print("  # gene counting: p(A) = %.5f, p(B) = %.5f, p(O) = %.5f" % (p, q, r))
    m = [n * (p * p + 2 * p * r), n * (q * q + 2 * q * r), n * 2 * p * q, n * r * r]
    c = [[float(v) for v in row] for row in design]
    start = [math.log(n / 9.0), 0.0, 0.0]
    beta, mu, m2, cov = em_incomplete(c, filt, [float(v) for v in counts], start)
    assert max(abs(a - b) for a, b in zip(m, m2)) < 1e-6
    e.fit(counts, m, 4 - 3, 3, n)
    for i in range(4):
        e.add("observed %d fitted" % (i + 1), m[i])
    e.param(1, beta[0], cov[0][0], "mean = log(n p(O)^2)")
    e.param(2, beta[1], cov[1][1], "A = log(p(A)/p(O))")
    e.param(3, beta[2], cov[2][2], "B = log(p(B)/p(O))")
    for k, f in enumerate((p, q, r)):
        e.add("collapsed %d" % (k + 1), n * f, "n p(%s)" % alleles[k])
    # asymptotic standard errors of the gene frequencies (inverse of the
    # multinomial information in p and q, r = 1 - p - q), by numerical
    # second derivatives of the log-likelihood at the estimate
    def ll(pp, qq):
        rr = 1 - pp - qq
        probs = [pp * pp + 2 * pp * rr, qq * qq + 2 * qq * rr, 2 * pp * qq, rr * rr]
        return sum(y * math.log(v) for y, v in zip(counts, probs))
    h = 1e-5
    f = ll(p, q)
    hpp = (ll(p + h, q) - 2 * f + ll(p - h, q)) / h ** 2
    hqq = (ll(p, q + h) - 2 * f + ll(p, q - h)) / h ** 2
    hpq = (ll(p + h, q + h) - ll(p + h, q - h) - ll(p - h, q + h) + ll(p - h, q - h)) / (4 * h * h)
    v = inverse([[-hpp, -hpq], [-hpq, -hqq]])
    print("  # s.e. p(A) = %.5f, s.e. p(B) = %.5f, s.e. p(O) = %.5f"
          % (math.sqrt(v[0][0]), math.sqrt(v[1][1]), math.sqrt(v[0][0] + v[1][1] + 2 * v[0][1])))
    if write:
        e.write()


def abo_map(write):
    abo_genes(write, "abo_map")


EXAMPLES = [haireye_indep, haireye_overparam, drugs_homog, mobility_quasi, rolecon_lca,
            berkeley_boot, abo_genes, abo_map]

if __name__ == "__main__":
    write = "--write" in sys.argv[1:]
    for ex in EXAMPLES:
        ex(write)
