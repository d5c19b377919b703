# Writes the sparse three-way table of the sparse-table benchmarks: education
# (5) x origin (7) x destination (7), 245 cells, drawn from a homogeneous-
# association model with small expected counts, the cells of two margins
# (education 4 with destination 7, education 5 with origin 1) zero by design,
# as a survey's small strata leave them.
#   Rscript bench/sparse/table.R > bench/sparse/mobility.csv
set.seed(20261226)
d <- expand.grid(dest = factor(1:7), orig = factor(1:7), educ = factor(1:5))
d <- d[, c("educ", "orig", "dest")]
e <- as.integer(d$educ); o <- as.integer(d$orig); s <- as.integer(d$dest)
eta <- 0.2 - 0.15 * abs(o - s) + 0.25 * (e - 3) * (s - 4) / 3 + 0.2 * (e - 3) * (o - 4) / 3 -
  0.08 * (o - 4)^2 - 0.05 * (s - 4)^2 + 0.3 * (e == 3)
mu <- exp(eta) * 3.5
n <- rpois(nrow(d), mu)
n[e == 4 & s == 7] <- 0
n[e == 5 & o == 1] <- 0
d$n <- n
write.csv(d, stdout(), row.names = FALSE, quote = FALSE)
