# Reference figures of the tabfit-compare tests, from R's Poisson glm: for each
# case, each model's deviance (G2), residual df, Pearson X2, logLik, AIC, BIC
# and rank, every cell's rstandard(type = "pearson"), hatvalues and deviance
# residual, every coefficient with
# its standard error and P, and anova(glm1, glm2, test = "Chisq") of each
# consecutive pair. Levels are in order of first appearance and the first is
# the reference (treatment contrasts), as tabfit-design codes them.
#   scripts/setup.sh r-base-core; Rscript tests/compare/reference.R
# writes tests/compare/data/reference.tsv (R 4.2.2 wrote the one in the tree).
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
root <- normalizePath(file.path(here, "..", ".."))

cases <- list(
  list(name = "hec", file = "tests/design/data/hec.csv", sep = ",", omit_diagonal = NULL,
       models = c("Hair+Eye+Sex", "Hair*Eye+Sex", "Hair*Eye+Eye*Sex", "Hair*Eye*Sex")),
  list(name = "ucb", file = "tests/design/data/ucb.tsv", sep = "\t", omit_diagonal = NULL,
       models = c("Admit+Gender+Dept", "Admit*Dept+Gender*Dept", "Admit*Gender+Admit*Dept+Gender*Dept")),
  list(name = "drugs", file = "examples/drugs.csv", sep = ",", omit_diagonal = NULL,
       models = c("A+C+M", "A*C+M", "A*C+A*M+C*M")),
  list(name = "mobility", file = "examples/mobility.csv", sep = ",",
       omit_diagonal = c("origin", "destination"), models = c("origin+destination")),
  # terms without their margins, whose factors R codes by every level
  list(name = "layered", file = "tests/design/data/layered.csv", sep = ",", omit_diagonal = NULL,
       models = c("L+orig:dest", "L:orig+orig:dest", "L:orig+L:dest+orig:dest")))

g <- function(x) trimws(formatC(x, digits = 17, format = "g"))
out <- character()
put <- function(...) out <<- c(out, paste(..., sep = "\t"))

for (cs in cases) {
  d <- read.table(file.path(root, cs$file), header = TRUE, sep = cs$sep, quote = "\"",
                  check.names = FALSE, stringsAsFactors = FALSE, colClasses = "character")
  count <- names(d)[ncol(d)]
  factors <- names(d)[-ncol(d)]
  d[[count]] <- as.numeric(d[[count]])
  for (f in factors) d[[f]] <- factor(d[[f]], levels = unique(d[[f]]))
  if (!is.null(cs$omit_diagonal)) {
    d <- d[as.character(d[[cs$omit_diagonal[1]]]) != as.character(d[[cs$omit_diagonal[2]]]), ]
  }
  cellname <- apply(d[factors], 1, function(r) paste0(factors, "=", r, collapse = ","))
  put("case", cs$name)
  fits <- list()
  for (k in seq_along(cs$models)) {
    fit <- glm(as.formula(paste(count, "~", cs$models[k])), family = poisson, data = d,
               control = glm.control(epsilon = 1e-12, maxit = 100))
    fits[[k]] <- fit
    ll <- logLik(fit)
    put("model", k, cs$models[k], g(deviance(fit)), fit$df.residual,
        g(sum(residuals(fit, type = "pearson")^2)), g(as.numeric(ll)), g(AIC(fit)), g(BIC(fit)),
        fit$rank)
    rs <- rstandard(fit, type = "pearson")
    h <- hatvalues(fit)
    dr <- residuals(fit, type = "deviance")
    for (i in seq_along(rs)) put("cell", k, cellname[i], g(rs[i]), g(h[i]), g(dr[i]))
    co <- summary(fit)$coefficients
    for (j in seq_len(nrow(co))) put("coef", k, rownames(co)[j], g(co[j, 1]), g(co[j, 2]), g(co[j, 4]))
  }
  if (length(fits) > 1) {
    for (k in 2:length(fits)) {
      a <- anova(fits[[k - 1]], fits[[k]], test = "Chisq")
      put("anova", k - 1, k, g(a$Deviance[2]), a$Df[2], g(a[2, "Pr(>Chi)"]))
    }
  }
}
writeLines(out, file.path(here, "data", "reference.tsv"))
