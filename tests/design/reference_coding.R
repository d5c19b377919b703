# Reference figures for the coding of terms whose margins the formula lacks:
# R's model.matrix and glm (Poisson, log link) on a layered square table
# (layer L, a 4 x 4 square table orig x dest in each), drawn once from a
# Poisson model with layer-specific association and written to
# tests/design/data/layered.csv. Run once, from the project directory, after
#   scripts/setup.sh r-base-core
# as
#   Rscript tests/design/reference_coding.R > tests/design/data/coding.expect
# The tests read the stored figures and need no R.
set.seed(20261226)
t <- expand.grid(dest = 1:4, orig = 1:4, L = c("a", "b", "c"))[, c("L", "orig", "dest")]
li <- as.integer(factor(t$L))
eta <- 3.2 + 0.2 * li + 0.15 * t$orig - 0.1 * t$dest + 0.6 * (t$orig == t$dest) +
  0.08 * li * t$orig * t$dest / 4 + 0.3 * (t$orig + t$dest == 5) * (li == 2)
t$n <- rpois(nrow(t), exp(eta))
stopifnot(all(t$n > 0))
write.csv(t, "tests/design/data/layered.csv", row.names = FALSE, quote = FALSE)

t$L <- factor(t$L)
t$u <- t$orig
t$v <- t$dest
t$orig <- factor(t$orig)
t$dest <- factor(t$dest)
o <- t$u
d <- t$v
t$S <- factor(paste(pmin(o, d), pmax(o, d)))    # symm(orig,dest): the unordered pairs
t$Dg <- factor(ifelse(o == d, o, 0))            # diag(orig,dest): off the diagonal first
models <- list(
  hierarchical = n ~ L * orig + L * dest,
  layer_slopes = n ~ L * orig + L * dest + L:u:v,
  slope_and_layers = n ~ L * orig + L * dest + u:v + L:u:v,
  interaction_alone = n ~ L + orig:dest,
  margin_in_earlier_term = n ~ L:orig + orig:dest,
  symmetry = n ~ L + S,
  quasi_symmetry = n ~ L + orig + dest + S,
  quasi_symmetry_in_layers = n ~ L * orig + L * dest + L:S,
  symmetry_in_layers = n ~ L + L:S,
  diagonal_in_layers = n ~ L * orig + L * dest + L:Dg,
  row_effects = n ~ L + orig + dest + orig:v
)
cat("# R ", R.version$major, ".", R.version$minor,
    " model.matrix and glm(family = poisson) on layered.csv\n", sep = "")
cat("# model columns rank deviance df (columns: model.matrix's, treatment contrasts)\n")
sum_contrasts <- list(L = "contr.sum", orig = "contr.sum", dest = "contr.sum")
for (name in names(models)) {
  fit <- glm(models[[name]], family = poisson, data = t,
             control = glm.control(epsilon = 1e-12, maxit = 100))
  stopifnot(fit$converged)
  sum_fit <- glm(models[[name]], family = poisson, data = t,
                 contrasts = sum_contrasts[intersect(names(sum_contrasts),
                                                     all.vars(models[[name]]))],
                 control = glm.control(epsilon = 1e-12, maxit = 100))
  stopifnot(abs(deviance(sum_fit) - deviance(fit)) < 1e-8 * deviance(fit))
  cat(sprintf("%s %d %d %.6f %d\n", name, ncol(model.matrix(fit)), fit$rank, deviance(fit),
              as.integer(df.residual(fit))))
}
