# Reference figures of tests/engine/extended_test.cpp, from R's Poisson glm
# fitted to the cells off the face, on the columns of the treatment-coded
# design that are independent there (qr's choice; the estimable parameters'
# figures do not depend on it):
#   Rscript tests/engine/extended_reference.R
# (R 4.2.2 gave the figures in the test.)
fit_off_face <- function(counts, levels, formula, face) {
  d <- expand.grid(rev(lapply(levels, function(l) factor(seq_len(l)))))
  d <- d[, rev(seq_along(levels)), drop = FALSE]
  names(d) <- LETTERS[seq_along(levels)]
  X <- model.matrix(formula, d)
  off <- !(seq_len(nrow(d)) %in% face)
  XF <- X[off, , drop = FALSE]
  q <- qr(XF)
  keep <- sort(q$pivot[seq_len(q$rank)])
  g <- glm.fit(XF[, keep, drop = FALSE], counts[off], family = poisson(),
               control = glm.control(epsilon = 1e-14, maxit = 100))
  V <- chol2inv(qr.R(qr(sqrt(g$weights) * XF[, keep, drop = FALSE])))
  mu <- g$fitted.values
  cat(deparse(formula), ": deviance", format(g$deviance, digits = 17), "df", sum(off) - q$rank,
      "P", format(pchisq(g$deviance, sum(off) - q$rank, lower.tail = FALSE), digits = 17),
      "X2", format(sum((counts[off] - mu)^2 / mu), digits = 17), "\n")
  b <- g$coefficients
  for (k in seq_along(keep)) {
    cat("  ", colnames(X)[keep[k]], format(b[k], digits = 17), format(sqrt(V[k, k]), digits = 17),
        "\n")
  }
}
# 2 x 3 x 3, the AB margin zero at (2, 3): no three-way interaction
fit_off_face(c(5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0), c(2, 3, 3),
             ~ A * B + A * C + B * C, face = 16:18)
# 2 x 2 x 2, zeros at (1,1,1) and (2,2,2): no three-way interaction
fit_off_face(c(0, 3, 2, 4, 5, 1, 3, 0), c(2, 2, 2), ~ A * B + A * C + B * C, face = c(1, 8))
# 2 x 2 with one zero: independence (no face), saturated (the zero's cell)
fit_off_face(c(0, 5, 3, 7), c(2, 2), ~ A + B, face = integer(0))
fit_off_face(c(0, 5, 3, 7), c(2, 2), ~ A * B, face = 1)
