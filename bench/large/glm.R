# Tables of counts drawn from a known log-linear model, and R's glm fit of them.
#   Rscript glm.R gen LAYOUT SEED CSV   writes the table as a long CSV (a column per
#                                       factor, the count last) and the formula
#   Rscript glm.R fit LAYOUT CSV REPS   fits it REPS times with glm(family = poisson)
#                                       (REPS 0: reads the table and stops)
#   Rscript glm.R loglin LAYOUT CSV     fits it once with loglin(eps = 1e-6, at most
#                                       LOGLIN_ITER iterations, 20 by default as
#                                       loglin's), on the margins of the model's
#                                       highest terms
# LAYOUT is LEVELS:MODEL, LEVELS the levels of each factor (6x6x6x5, or 2^14 for
# fourteen factors of two levels), MODEL one of
#   indep       every factor's main effect
#   two         every main effect and every two-way interaction
#   three       a three-way term of the first three factors, every other two-way term
# The factors are named A, B, C, ... and their levels 1, 2, ...
args <- commandArgs(trailingOnly = TRUE)

levels_of <- function(layout) {
  lv <- strsplit(layout, ":", fixed = TRUE)[[1]][1]
  if (grepl("^", lv, fixed = TRUE)) {
    p <- as.integer(strsplit(lv, "^", fixed = TRUE)[[1]])
    return(rep(p[1], p[2]))
  }
  as.integer(strsplit(lv, "x", fixed = TRUE)[[1]])
}

# The formula's right-hand side, written the same way for R and for tabfit-design.
terms_of <- function(layout) {
  model <- strsplit(layout, ":", fixed = TRUE)[[1]][2]
  f <- LETTERS[seq_along(levels_of(layout))]
  pairs <- combn(f, 2, FUN = function(p) paste(p, collapse = "*"))
  switch(model,
         indep = paste(f, collapse = " + "),
         two = paste(pairs, collapse = " + "),
         three = paste(c(paste(f[1:3], collapse = "*"),
                         pairs[!vapply(combn(f, 2, simplify = FALSE),
                                       function(p) all(p %in% f[1:3]), TRUE)]),
                       collapse = " + "),
         stop("unknown model ", model))
}

cells_of <- function(layout) {
  lv <- levels_of(layout)
  d <- do.call(expand.grid, lapply(lv, function(k) factor(seq_len(k))))
  names(d) <- LETTERS[seq_along(lv)]
  d
}

if (args[1] == "gen") {
  layout <- args[2]
  set.seed(as.integer(args[3]))
  d <- cells_of(layout)
  x <- model.matrix(as.formula(paste("~", terms_of(layout))), d)
  # A mean count of about 20 in every cell, effects of a fifth on the log scale.
  beta <- c(log(20), rnorm(ncol(x) - 1, 0, 0.2))
  d$n <- rpois(nrow(d), exp(drop(x %*% beta)))
  write.csv(d, args[4], row.names = FALSE, quote = FALSE)
  cat(terms_of(layout), "\n", sep = "")
} else if (args[1] == "fit") {
  layout <- args[2]
  reps <- as.integer(args[4])
  d <- read.csv(args[3])
  for (v in setdiff(names(d), "n")) d[[v]] <- factor(d[[v]])
  form <- as.formula(paste("n ~", terms_of(layout)))
  if (reps == 0) quit(save = "no")  # the table read, no fit: R's own memory
  invisible(gc(reset = TRUE))
  base <- sum(gc()[, 2])
  times <- numeric(reps)
  for (r in seq_len(reps)) {
    times[r] <- system.time(f <- glm(form, family = poisson, data = d))[["elapsed"]]
  }
  # "max used" of the cons and vector heaps, less what was in use before the fits.
  peak <- sum(gc()[, 6]) - base
  cat(sprintf("glm_median_s %.3f\nglm_min_s %.3f\nglm_times %s\n", median(times), min(times),
              paste(sprintf("%.3f", times), collapse = ",")))
  cat(sprintf("glm_gc_mb %.1f\n", peak))
  cat(sprintf("glm_deviance %.6f\nglm_df %d\nglm_rank %d\nglm_na %d\nglm_iter %d\n", f$deviance,
              f$df.residual, f$rank, sum(is.na(coef(f))), f$iter))
  cat(sprintf("glm_ncoef %d\ncells %d\n", length(coef(f)), nrow(d)))
} else if (args[1] == "loglin") {
  layout <- args[2]
  d <- read.csv(args[3])
  f <- LETTERS[seq_along(levels_of(layout))]
  tab <- xtabs(as.formula(paste("n ~", paste(f, collapse = " + "))), d)
  model <- strsplit(layout, ":", fixed = TRUE)[[1]][2]
  margins <- switch(model,
                    indep = as.list(seq_along(f)),
                    two = combn(length(f), 2, simplify = FALSE),
                    three = c(list(1:3), Filter(function(p) !all(p %in% 1:3),
                                                combn(length(f), 2, simplify = FALSE))))
  # loglin's own bound of 20 iterations unless LOGLIN_ITER says; what it printed at the end
  # says how far from eps it stopped
  iter <- as.integer(Sys.getenv("LOGLIN_ITER", "20"))
  said <- character()
  t <- system.time(said <- capture.output(
    l <- loglin(tab, margins, eps = 1e-6, iter = iter, print = TRUE)))
  cat(sprintf("loglin_s %.3f\nloglin_lrt %.6f\nloglin_df %d\nloglin_said %s\n", t[["elapsed"]],
              l$lrt, l$df, gsub(" ", "_", paste(said, collapse = " "))))
} else {
  stop("usage: glm.R gen LAYOUT SEED CSV | glm.R fit LAYOUT CSV REPS | glm.R loglin LAYOUT CSV")
}
