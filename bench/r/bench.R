# The R package against glm in one R session:
#   1. anova of the five models of bench/compare (a 96-cell table) with
#      simulate = 1000, on one thread and on every core, against the same
#      fits made by glm in an R loop (bench/compare/glm_loop.R's loop: each
#      model's tables drawn from its fit, refitted by it and by the next
#      model when that one holds it);
#   2. one table of 2^14 cells under every two-way interaction (106
#      parameters), drawn as bench/large/glm.R draws its tables: tabfit()
#      against glm(), the median of REPS fits each, and their deviances.
#   Rscript bench/r/bench.R LIBRARY REPS   (LIBRARY: where tabfit is installed)
args <- commandArgs(trailingOnly = TRUE)
library(tabfit, lib.loc = args[1])
reps <- if (length(args) > 1) as.integer(args[2]) else 3L
elapsed <- function(expr) system.time(expr)[["elapsed"]]
cores <- parallel::detectCores()

cat(sprintf("R package tabfit against glm in one R session (bench/r/run.sh, REPS=%d)\n", reps))
cat(sprintf("date:    %s\n", format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC")))
cat(sprintf("machine: %d CPUs\nR:       %s\n", cores, R.version.string))
cat(sprintf("load:    %s at the start\n\n", paste(readLines("/proc/loadavg", warn = FALSE), collapse = "")))

d <- read.csv("bench/compare/table96.csv", colClasses = "character")
d$n <- as.numeric(d$n)
for (f in c("A", "B", "C")) d[[f]] <- factor(d[[f]], levels = unique(d[[f]]))
models <- c("A+B+C", "A*B+C", "A*B+A*C", "A*B+B*C", "A*B+A*C+B*C")
forms <- lapply(models, function(m) as.formula(paste("n ~", m)))
fits <- lapply(forms, function(f) tabfit(f, d, threads = 1))
n <- 1000L
run_anova <- function(threads) do.call(anova, c(fits, list(simulate = n, seed = 1, threads = threads)))
t1 <- tall <- numeric(reps)
for (r in seq_len(reps)) t1[r] <- elapsed(a1 <- run_anova(1))
for (r in seq_len(reps)) tall[r] <- elapsed(aall <- run_anova(cores))
t1 <- median(t1)
tall <- median(tall)
stopifnot(identical(a1, aall))

# the glm loop: the same fits
X <- lapply(forms, function(f) model.matrix(f, d))
nested <- function(a, b) all(abs(qr.resid(qr(b), a)) < 1e-9 * max(1, abs(a)))
set.seed(1)
total <- sum(d$n)
glm_fits <- 0
tg <- elapsed({
  for (k in seq_along(forms)) {
    fit <- glm(forms[[k]], family = poisson, data = d)
    larger <- if (k < length(forms) && nested(X[[k]], X[[k + 1]])) k + 1 else NULL
    p <- fitted(fit) / sum(fitted(fit))
    for (t in seq_len(n)) {
      sim <- d
      sim$n <- as.vector(rmultinom(1, total, p))
      g2 <- deviance(glm(forms[[k]], family = poisson, data = sim))
      glm_fits <- glm_fits + 1
      if (!is.null(larger)) {
        g2l <- deviance(glm(forms[[larger]], family = poisson, data = sim))
        glm_fits <- glm_fits + 1
      }
    }
  }
})
cat("1. anova(m1, ..., m5, simulate = 1000) on bench/compare/table96.csv (96 cells)\n")
cat(sprintf("tabfit anova, threads 1      %7.2f s  (median of %d)\n", t1, reps))
cat(sprintf("tabfit anova, threads %-6d %7.2f s  (median of %d)\n", cores, tall, reps))
cat(sprintf("glm loop, %d fits         %7.2f s  (one run)\n", glm_fits, tg))
cat(sprintf("glm loop / tabfit on one thread: %.1f x; on %d: %.1f x\n", tg / t1, cores, tg / tall))
cat("Pr(MC) of the pairs:", paste(format(a1[["Pr(MC)"]][-1], digits = 4), collapse = " "), "\n\n")

# 2. 2^14 cells, every two-way interaction
set.seed(14)
big <- do.call(expand.grid, lapply(1:14, function(k) factor(1:2)))
names(big) <- LETTERS[1:14]
rhs <- paste(combn(LETTERS[1:14], 2, FUN = function(p) paste(p, collapse = "*")), collapse = " + ")
form <- as.formula(paste("n ~", rhs))
x <- model.matrix(as.formula(paste("~", rhs)), big)
beta <- c(log(20), rnorm(ncol(x) - 1, 0, 0.2))
big$n <- rpois(nrow(big), exp(drop(x %*% beta)))
rm(x)
peak <- function(expr) {
  invisible(gc(reset = TRUE))
  base <- sum(gc()[, 2])
  t <- elapsed(value <- expr)
  list(t = t, mb = sum(gc()[, 6]) - base, value = value)
}
tf <- lapply(seq_len(reps), function(r) peak(tabfit(form, big, threads = 1)))
tfall <- lapply(seq_len(reps), function(r) peak(tabfit(form, big)))
gl <- lapply(seq_len(reps), function(r) peak(glm(form, family = poisson, data = big)))
med <- function(l, what) median(vapply(l, function(r) r[[what]], 0))
dev_tf <- deviance(tf[[1]]$value)
dev_glm <- deviance(gl[[1]]$value)
cat(sprintf("2. one table of %d cells, every two-way interaction (%d parameters)\n",
            nrow(big), length(coef(tf[[1]]$value))))
cat(sprintf("tabfit(), threads 1   %7.3f s  R heap %7.1f MB  (median of %d)\n",
            med(tf, "t"), med(tf, "mb"), reps))
cat(sprintf("tabfit(), threads %-3d %7.3f s  R heap %7.1f MB\n", cores, med(tfall, "t"),
            med(tfall, "mb")))
cat(sprintf("glm()                 %7.3f s  R heap %7.1f MB\n", med(gl, "t"), med(gl, "mb")))
cat(sprintf("glm / tabfit on one thread: %.1f x\n", med(gl, "t") / med(tf, "t")))
cat(sprintf("deviance: tabfit %.6f, glm %.6f, relative difference %.1e\n", dev_tf, dev_glm,
            abs(dev_tf - dev_glm) / dev_glm))
cat(sprintf("coefficients: largest relative difference %.1e\n",
            max(abs(coef(tf[[1]]$value) - coef(gl[[1]]$value)) / pmax(1, abs(coef(gl[[1]]$value))))))
cat("R heap: gc()'s max used of the cons and vector heaps during the fit, less what was in use",
    "before it\n(tabfit's engine works in C++ storage outside R's heap; glm's working storage",
    "is R's)\n")
cat(sprintf("\nload:    %s at the end\n", paste(readLines("/proc/loadavg", warn = FALSE), collapse = "")))
