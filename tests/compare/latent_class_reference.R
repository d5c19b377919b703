# Latent class fits of the LSAT section 6 data (Bock and Lieberman 1970: five
# items scored right 1 or wrong 0, 1000 examinees; tests/compare/data/lsat6.csv),
# by an EM of its own from many random starts, for the tests of tabfit-compare's
# class sizes, response probabilities and posterior classes (latent_class_test).
# Run once from the source tree, Rscript tests/compare/latent_class_reference.R,
# and stored in tests/compare/data/latent_class_reference.tsv: each class
# number's G2, then its classes in order of size, largest first, with the
# share and P(item = 1 | class) of each and their standard errors, and the
# posterior class probabilities of the patterns 00000 and 11111.
d <- read.csv("tests/compare/data/lsat6.csv")
y <- as.matrix(d[, c("A", "B", "C", "D", "E")])
n <- d$count
N <- sum(n)

# EM from one start: share p (K), rho[k, j] = P(item j = 1 | class k); it
# stops when no figure moves by more than tol.
em <- function(p, rho, iterations, tol = 1e-15) {
  for (it in seq_len(iterations)) {
    # the joint probability of each pattern and class
    joint <- sapply(seq_along(p), function(k) {
      q <- t(t(y) * rho[k, ] + t(1 - y) * (1 - rho[k, ]))
      p[k] * exp(rowSums(log(q)))
    })
    joint <- matrix(joint, nrow(y))
    marg <- rowSums(joint)
    post <- joint / marg
    w <- post * n
    p_new <- colSums(w) / N
    # a class that empties ends the run: its start is not the best
    if (any(colSums(w) == 0)) return(list(ll = -Inf))
    rho_new <- pmin(pmax(t(w) %*% y / colSums(w), 0), 1)  # rounding kept within [0, 1]
    moved <- max(abs(p_new - p), abs(rho_new - rho))
    p <- p_new
    rho <- rho_new
    if (moved < tol) break
  }
  list(p = p, rho = rho, ll = sum(n * log(marg)), post = post, marg = marg, it = it)
}

# The best of many short runs from random starts, run on to convergence.
best_fit <- function(K, starts = 200) {
  set.seed(1000 + K)
  best <- NULL
  for (s in seq_len(starts)) {
    p <- runif(K) + 0.5
    f <- em(p / sum(p), matrix(runif(K * 5, 0.05, 0.95), K), 2000)
    if (is.null(best) || f$ll > best$ll) best <- f
  }
  em(best$p, best$rho, 2000000)
}

# The standard errors of the shares and of P(item = 1 | class) from the
# observed information of the multinomial log-likelihood, by optimHess's
# differences, over the free parameters off the boundary (the shares'
# log-ratios to the first class's, the other response probabilities'
# logits), those on it (within 1e-7 of 0 or 1) held there; by the delta
# method with derivatives by differences. NA for an estimate on the boundary.
errors <- function(f) {
  K <- length(f$p)
  free <- !(f$rho < 1e-7 | f$rho > 1 - 1e-7)
  unpack <- function(th) {
    e <- c(1, exp(th[seq_len(K - 1)]))
    rho <- f$rho
    rho[free] <- plogis(th[-seq_len(K - 1)])
    list(p = e / sum(e), rho = rho)
  }
  ll <- function(th) {
    u <- unpack(th)
    joint <- sapply(seq_len(K), function(k) {
      q <- t(t(y) * u$rho[k, ] + t(1 - y) * (1 - u$rho[k, ]))
      u$p[k] * exp(rowSums(log(q)))
    })
    sum(n * log(rowSums(matrix(joint, nrow(y)))))
  }
  th <- c(log(f$p[-1] / f$p[1]), qlogis(f$rho[free]))
  V <- solve(-optimHess(th, ll, control = list(ndeps = rep(1e-4, length(th)))))
  se <- function(g) {
    J <- sapply(seq_along(th), function(j) {
      a <- th
      b <- th
      a[j] <- a[j] + 1e-6
      b[j] <- b[j] - 1e-6
      (g(a) - g(b)) / 2e-6
    })
    J <- matrix(J, ncol = length(th))
    sqrt(diag(J %*% V %*% t(J)))
  }
  share <- se(function(t) unpack(t)$p)
  p1 <- sapply(1:5, function(j) se(function(t) unpack(t)$rho[, j]))
  p1 <- matrix(p1, K)
  p1[!free] <- NA
  list(share = share, p1 = p1)
}

out <- character()
put <- function(...) out <<- c(out, paste(..., sep = "\t"))
fmt <- function(v) sprintf("%.15g", v)
for (K in 1:3) {
  f <- best_fit(K)
  mu <- N * f$marg
  g2 <- 2 * sum(ifelse(n > 0, n * log(n / mu), 0))
  put("G2", K, fmt(g2))
  o <- order(-f$p)
  for (r in seq_along(o)) {
    k <- o[r]
    put("class", K, r, fmt(f$p[k]), paste(fmt(f$rho[k, ]), collapse = "\t"))
  }
  if (K > 1) {
    e <- errors(f)
    for (r in seq_along(o)) {
      k <- o[r]
      put("se", K, r, fmt(e$share[k]), paste(fmt(e$p1[k, ]), collapse = "\t"))
    }
  }
  for (i in c(1, 32)) {
    put("posterior", K, paste(y[i, ], collapse = ""), paste(fmt(f$post[i, o]), collapse = "\t"))
  }
}
writeLines(out, "tests/compare/data/latent_class_reference.tsv")
writeLines(out)
