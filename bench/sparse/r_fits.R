# The R side of the sparse-table benchmark, on one core: glm fits of the
# homogeneous-association and saturated models of the sparse three-way table,
# IPF on the margins of the first (loglin), and the Monte Carlo loop that
# tabfit-compare's --simulate replaces: N tables drawn from the fit with the
# observed total, each refitted, by glm and by loglin. Prints one line a
# figure: what, seconds, deviance, residual df.
#   Rscript bench/sparse/r_fits.R TABLE.csv N
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(args[1])
for (f in c("educ", "orig", "dest")) d[[f]] <- factor(d[[f]])
n <- as.integer(args[2])
ha <- n ~ educ * orig + educ * dest + orig:dest
sat <- n ~ educ * orig * dest
margins <- list(c("educ", "orig"), c("educ", "dest"), c("orig", "dest"))
tab <- xtabs(n ~ educ + orig + dest, d)
timed <- function(what, expr) {
  t0 <- proc.time()[["elapsed"]]
  r <- expr
  cat(sprintf("%-32s %8.3f s  %s\n", what, proc.time()[["elapsed"]] - t0, r))
}
g <- NULL
timed("glm homogeneous association", {
  g <- suppressWarnings(glm(ha, poisson, data = d))
  sprintf("deviance %.4f df %d", deviance(g), g$df.residual)
})
timed("glm saturated", {
  s <- suppressWarnings(glm(sat, poisson, data = d))
  sprintf("deviance %.4f df %d iterations %d", deviance(s), s$df.residual, s$iter)
})
l <- NULL
timed("loglin homogeneous association", {
  l <- loglin(tab, margins, fit = TRUE, print = FALSE)
  sprintf("deviance %.4f df %d", l$lrt, l$df)
})
set.seed(1)
total <- sum(d$n)
p <- fitted(g) / sum(fitted(g))
timed(sprintf("glm loop, %d tables", n), {
  above <- 0
  for (t in seq_len(n)) {
    sim <- d
    sim$n <- as.vector(rmultinom(1, total, p))
    above <- above + (deviance(suppressWarnings(glm(ha, poisson, data = sim))) >= deviance(g))
  }
  sprintf("MC P %.4f", (1 + above) / (1 + n))
})
pl <- as.vector(l$fit) / sum(l$fit)
timed(sprintf("loglin loop, %d tables", n), {
  above <- 0
  for (t in seq_len(n)) {
    sim <- tab
    sim[] <- as.vector(rmultinom(1, total, pl))
    above <- above + (loglin(sim, margins, print = FALSE)$lrt >= l$lrt)
  }
  sprintf("MC P %.4f", (1 + above) / (1 + n))
})
