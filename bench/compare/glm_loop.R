# The R loop that tabfit-compare's --simulate replaces: for each model, glm
# fits of N tables drawn from its fit with the observed total (rmultinom),
# and for each nested consecutive pair the larger model refitted to the
# smaller's tables: the same number of fits as tabfit-compare makes. Prints
# the seconds taken on one core.
#   Rscript bench/compare/glm_loop.R TABLE.csv N MODEL...
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(args[1], colClasses = "character")
count <- names(d)[ncol(d)]
d[[count]] <- as.numeric(d[[count]])
for (f in names(d)[-ncol(d)]) d[[f]] <- factor(d[[f]], levels = unique(d[[f]]))
n <- as.integer(args[2])
models <- args[-(1:2)]
forms <- lapply(models, function(m) as.formula(paste(count, "~", m)))
X <- lapply(forms, function(f) model.matrix(f, d))
nested <- function(a, b) {  # columns of a inside the space of b
  q <- qr(b)
  all(abs(qr.resid(q, a)) < 1e-9 * max(1, abs(a)))
}
set.seed(1)
total <- sum(d[[count]])
start <- proc.time()[["elapsed"]]
fits <- 0
for (k in seq_along(models)) {
  fit <- glm(forms[[k]], family = poisson, data = d)
  larger <- if (k < length(models) && nested(X[[k]], X[[k + 1]])) k + 1 else NULL
  p <- fitted(fit) / sum(fitted(fit))
  for (t in seq_len(n)) {
    sim <- d
    sim[[count]] <- as.vector(rmultinom(1, total, p))
    g2 <- deviance(glm(forms[[k]], family = poisson, data = sim))
    fits <- fits + 1
    if (!is.null(larger)) {
      g2l <- deviance(glm(forms[[larger]], family = poisson, data = sim))
      fits <- fits + 1
    }
  }
}
cat(sprintf("R glm loop: %d fits in %.2f s\n", fits, proc.time()[["elapsed"]] - start))
