# Reference figures for partly classified counts under missing at random:
# an EM of this script's own (loglin's iterative proportional fitting as its
# M-step) maximises the likelihood of the observed counts,
#   sum over rows of n log(sum of p over the complete cells the row is seen as),
# for the made-up tables tests/design/data/visits.csv (two visits, either
# one or both missing) and tests/design/data/mar.csv (three factors, four
# patterns of what is missing). Run once, from the project directory, after
#   scripts/setup.sh r-base-core
# as
#   Rscript tests/design/reference_mar.R > tests/design/data/mar.expect
# The tests read the stored figures and need no R.
#
# For each table and model the output gives
#   fit TABLE MODEL G2 DF MAR_G2 MAR_DF
# where G2 and DF are those of the job tabfit-design writes (each pattern's
# share of the cases its own parameter, so that observed cell (r, y) is
# fitted as n(r) p(y), n(r) the cases of pattern r), MAR_G2 = 2 (l(saturated)
# - l(model)) is the likelihood-ratio test of the model against the
# saturated one under missing at random, on MAR_DF = complete cells - rank,
# and then
#   collapsed TABLE MODEL N*p(cell) ...
# the fitted complete table summed over the patterns, the last factor
# fastest, levels in the order of the file.
ignorable_fit <- function(d, factors, margins) {
  levels <- lapply(factors, function(f) unique(d[[f]][!is.na(d[[f]]) & d[[f]] != ""]))
  names(levels) <- factors
  dims <- sapply(levels, length)
  cells <- expand.grid(rev(levels), stringsAsFactors = FALSE)[, rev(factors), drop = FALSE]
  # for each row, the complete cells it is seen as
  seen <- lapply(seq_len(nrow(d)), function(r) {
    ok <- rep(TRUE, nrow(cells))
    for (f in factors) {
      v <- d[[f]][r]
      if (!is.na(v) && v != "") ok <- ok & cells[[f]] == v
    }
    which(ok)
  })
  # an array index, first factor slowest, for loglin's array (first fastest)
  to_array <- function(v) aperm(array(v, dim = rev(dims)), rev(seq_along(dims)))
  from_array <- function(a) as.vector(aperm(a, rev(seq_along(dims))))
  N <- sum(d$n)
  p <- rep(1 / nrow(cells), nrow(cells))
  for (it in 1:200000) {
    t <- rep(0, nrow(cells))
    for (r in seq_len(nrow(d))) {
      s <- seen[[r]]
      t[s] <- t[s] + d$n[r] * p[s] / sum(p[s])
    }
    if (is.null(margins)) {
      q <- t / N
    } else {
      f <- loglin(to_array(t), margins, fit = TRUE, eps = 1e-13, iter = 100000, print = FALSE)
      q <- from_array(f$fit) / N
    }
    done <- max(abs(q - p)) < 1e-15
    p <- q
    if (done) break
  }
  stopifnot(it < 200000)
  obs <- sapply(seen, function(s) sum(p[s]))
  pattern <- apply(!(is.na(d[factors]) | d[factors] == ""), 1, paste, collapse = "")
  share <- tapply(d$n, pattern, sum)[pattern]
  pos <- d$n > 0
  list(p = p, N = N, loglik = sum(d$n * log(obs)),
       G2 = 2 * sum(d$n[pos] * log(d$n[pos] / (share[pos] * obs[pos]))),
       cells = nrow(cells), observed = nrow(d), patterns = length(unique(pattern)),
       frame = cells)
}

# the column rank of a model over the complete cells, as glm's design has it
model_rank <- function(formula, frame) {
  frame[] <- lapply(frame, function(x) factor(x, levels = unique(x)))
  qr(model.matrix(formula, frame))$rank
}

tables <- list(
  visits = list(file = "tests/design/data/visits.csv", factors = c("V1", "V2"),
                models = list("V1+V2" = list(1, 2), "V1*V2" = NULL)),
  mar = list(file = "tests/design/data/mar.csv", factors = c("A", "B", "C"),
             models = list("A+B+C" = list(1, 2, 3), "A*B+B*C" = list(c(1, 2), c(2, 3)),
                           "A*C+B" = list(c(1, 3), 2), "A*B*C" = NULL))
)
cat("# R ", R.version$major, ".", R.version$minor, ": the EM of tests/design/reference_mar.R\n",
    sep = "")
for (name in names(tables)) {
  tb <- tables[[name]]
  d <- read.csv(tb$file, colClasses = c(rep("character", length(tb$factors)), "numeric"),
                na.strings = c("NA", ""))
  sat <- ignorable_fit(d, tb$factors, NULL)
  for (model in names(tb$models)) {
    margins <- tb$models[[model]]
    f <- if (is.null(margins)) sat else ignorable_fit(d, tb$factors, margins)
    formula <- as.formula(paste("~", gsub("\\+", " + ", model)))
    rank <- model_rank(formula, f$frame)
    cat(sprintf("fit %s %s %.12g %d %.12g %d\n", name, model, f$G2,
                f$observed - rank - (f$patterns - 1), 2 * (sat$loglik - f$loglik),
                f$cells - rank))
    cat(sprintf("collapsed %s %s %s\n", name, model,
                paste(sprintf("%.12g", f$N * f$p), collapse = " ")))
  }
}
