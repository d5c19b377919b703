# The 96-cell table of the tabfit-compare benchmark (4 x 4 x 6, total about
# 3000), drawn once from a model with A:B and A:C associations, and written
# as table96.csv beside this script.
#   Rscript bench/compare/make_table.R
args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
set.seed(1226)
d <- expand.grid(C = paste0("c", 1:6), B = paste0("b", 1:4), A = paste0("a", 1:4))[, 3:1]
la <- c(0, 0.4, -0.3, 0.2)[d$A]
lb <- c(0, -0.5, 0.3, 0.1)[d$B]
lc <- c(0, 0.2, 0.4, -0.2, 0.1, -0.4)[d$C]
ab <- 0.35 * (as.integer(d$A) == as.integer(d$B))
ac <- 0.15 * ((as.integer(d$A) + as.integer(d$C)) %% 3 == 0)
d$n <- rpois(nrow(d), exp(log(30) + la + lb + lc + ab + ac))
write.csv(d, file.path(here, "table96.csv"), row.names = FALSE, quote = FALSE)
