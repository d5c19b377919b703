# Reference figures for the square-table and score formulas of tabfit-design:
# R's glm (Poisson, log link) on R's occupationalStatus table, which is
# examples/mobility.csv. Run once, from the project directory, after
#   scripts/setup.sh r-base-core
# as
#   Rscript tests/design/reference_glm.R > tests/design/data/glm_mobility.expect
# The tests read the stored figures and need no R.
t <- as.data.frame(datasets::occupationalStatus)
csv <- read.csv("examples/mobility.csv")
both <- merge(transform(t, origin = as.integer(as.character(origin)),
                         destination = as.integer(as.character(destination))),
              csv, by = c("origin", "destination"))
stopifnot(nrow(both) == 64, all(both$Freq == both$count))
o <- as.integer(as.character(t$origin))
d <- as.integer(as.character(t$destination))
t$symm <- factor(paste(pmin(o, d), pmax(o, d)))
t$diag <- factor(ifelse(o == d, o, 0))
t$os <- o
t$ds <- d
t$cs <- c(0, 1, 3, 7, 8, 9, 10, 12)[d]  # given scores of the columns
t$ds2 <- c(0, 0.5, 2.5, 3.75, 4.1, 7.25, 9, 37 / 3)[d]  # decimal scores
models <- list(
  symmetry = Freq ~ symm,
  quasi_symmetry = Freq ~ origin + destination + symm,
  quasi_independence = Freq ~ origin + destination + diag,
  uniform_association = Freq ~ origin + destination + I(os * ds),
  uniform_given_scores = Freq ~ origin + destination + I(os * cs),
  uniform_decimal_scores = Freq ~ origin + destination + I(os * ds2),
  row_effects = Freq ~ origin + destination + origin:ds,
  column_effects = Freq ~ origin + destination + destination:os
)
cat("# R ", R.version$major, ".", R.version$minor, " glm(family = poisson) on occupationalStatus\n",
    sep = "")
cat("# model deviance df\n")
for (name in names(models)) {
  fit <- glm(models[[name]], family = poisson, data = t, control = glm.control(epsilon = 1e-10,
             maxit = 50))
  stopifnot(fit$converged)
  cat(sprintf("%s %.6f %d\n", name, deviance(fit), as.integer(df.residual(fit))))
}
