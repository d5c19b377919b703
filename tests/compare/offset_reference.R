# Reference figures of tests/compare/offset_test.cpp, from R's Poisson glm of
# rates: MASS's Insurance (claims of car insurance holders by district, car
# group and age, 64 cells), Claims with offset log(Holders). Writes
# data/insurance.csv (the levels in R's order, which is their order of first
# appearance there) and prints, for Group + Age and District + Group + Age,
# the deviance (G2), df, Pearson X2, logLik, AIC, BIC, the coefficients with
# their standard errors, a few fitted counts and rstandard(type =
# "pearson"), anova's test of the pair; and for District + Group on the
# table summed over Age (the exposures added), the deviance, df and
# coefficients.
#   scripts/setup.sh r-base-core r-cran-mass; Rscript tests/compare/offset_reference.R
# (R 4.2.2 with MASS 7.3-58.2 gave the figures in the test.)
library(MASS)
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))

# Group and Age are ordered factors in MASS, which R codes by polynomial
# contrasts: as plain factors they get treatment contrasts, the first level
# the reference, as tabfit-design codes them.
d <- data.frame(District = factor(as.character(Insurance$District)),
                Group = factor(as.character(Insurance$Group), levels = levels(Insurance$Group)),
                Age = factor(as.character(Insurance$Age), levels = levels(Insurance$Age)),
                Holders = Insurance$Holders, Claims = Insurance$Claims)
write.csv(d, file.path(here, "data", "insurance.csv"), row.names = FALSE, quote = FALSE)

g <- function(x) trimws(formatC(x, digits = 17, format = "g"))
control <- glm.control(epsilon = 1e-14, maxit = 100)
show <- function(fit, cells = integer()) {
  cat("deviance", g(deviance(fit)), "df", fit$df.residual,
      "X2", g(sum(residuals(fit, type = "pearson")^2)), "logLik", g(as.numeric(logLik(fit))),
      "AIC", g(AIC(fit)), "BIC", g(BIC(fit)), "\n")
  co <- summary(fit)$coefficients
  for (j in seq_len(nrow(co))) cat("  ", rownames(co)[j], g(co[j, 1]), g(co[j, 2]), "\n")
  rs <- rstandard(fit, type = "pearson")
  for (i in cells) cat("  cell", i, "fitted", g(fitted(fit)[i]), "adjusted", g(rs[i]), "\n")
}
m1 <- glm(Claims ~ Group + Age, family = poisson, data = d, offset = log(Holders),
          control = control)
m2 <- glm(Claims ~ District + Group + Age + offset(log(Holders)), family = poisson, data = d,
          control = control)
cat("Group + Age\n"); show(m1)
cat("District + Group + Age\n"); show(m2, c(1, 22, 43, 64))
a <- anova(m1, m2, test = "Chisq")
cat("anova", g(a$Deviance[2]), a$Df[2], g(a[2, "Pr(>Chi)"]), "\n")

s <- aggregate(cbind(Holders, Claims) ~ District + Group, data = d, FUN = sum)
m3 <- glm(Claims ~ District + Group, family = poisson, data = s, offset = log(Holders),
          control = control)
cat("District + Group, summed over Age\n"); show(m3)
