# The analysis of deviance of several models of one table, with glm's
# columns, and Monte Carlo P values by tabfit-compare's simulation.

# Whether one model's design lies in the column space of the other's, as
# tabfit-compare judges it (src/tabfit.cpp's tabfit_nested).
nested_pair <- function(a, b) {
  if (a$incomplete && b$incomplete && !identical(a$input$latent, b$input$latent)) return(FALSE)
  .Call(tabfit_nested, a$input, b$input) != 0L
}

same_table <- function(a, b) {
  identical(a$input$counts, b$input$counts) && identical(a$input$cells, b$input$cells) &&
    identical(a$input$names, b$input$names) && identical(a$input$omit, b$input$omit) &&
    identical(a$input$offset, b$input$offset)
}

anova.tabfit <- function(object, ..., test = "Chisq", simulate = 0, seed = NULL, threads = NULL) {
  models <- c(list(object), Filter(function(m) inherits(m, "tabfit"), list(...)))
  if (length(models) < 2) {
    if (simulate > 0) stop("anova: simulate needs two models or more", call. = FALSE)
    return(anova_terms(object, test))
  }
  n <- length(models)
  for (m in models[-1]) {
    if (!same_table(object, m)) stop("anova: the models are not all of the same table", call. = FALSE)
  }
  rdf <- vapply(models, df.residual, 0)
  rdev <- vapply(models, deviance, 0)
  table <- data.frame("Resid. Df" = rdf, "Resid. Dev" = rdev, Df = c(NA, -diff(rdf)),
                      Deviance = c(NA, -diff(rdev)), row.names = as.character(seq_len(n)),
                      check.names = FALSE)
  nested <- c(NA, vapply(seq_len(n - 1), function(k) nested_pair(models[[k]], models[[k + 1]]),
                         TRUE))
  if (!is.null(test)) {
    if (!identical(test, "Chisq") && !identical(test, "LRT")) {
      stop("anova: test = \"Chisq\" (or \"LRT\") is the test of a log-linear model", call. = FALSE)
    }
    dfs <- table$Df
    vals <- table$Deviance
    vals[dfs %in% 0] <- NA
    p <- pchisq(vals, abs(dfs), lower.tail = FALSE)
    p[!nested %in% TRUE] <- NA
    table[["Pr(>Chi)"]] <- p
  }
  if (simulate > 0) {
    if (any(vapply(models, function(m) length(m$input$latent) > 0, TRUE))) {
      stop(paste("simulate: the Monte Carlo P values of a model over latent factors are not",
                 "computed (each simulated table would need fits from random starts of its own)"),
           call. = FALSE)
    }
    if (any(abs(object$input$counts - round(object$input$counts)) > 0)) {
      stop("simulate needs whole-number counts: tables are drawn with the observed total",
           call. = FALSE)
    }
    seed <- check_seed(seed)
    check_count(simulate, "simulate")
    check_count(threads, "threads")
    pairs <- matrix(integer(), 0, 2)
    where <- integer()
    for (k in seq_len(n - 1)) {
      if (!nested[k + 1]) next
      small <- if (rdf[k] >= rdf[k + 1]) k else k + 1
      pairs <- rbind(pairs, c(small, if (small == k) k + 1 else k) - 1L)
      where <- c(where, k + 1)
    }
    storage.mode(pairs) <- "integer"
    sim <- .Call(tabfit_simulate, lapply(models, function(m) m$input), pairs,
                 as.integer(simulate), as.double(seed),
                 if (is.null(threads)) 0L else as.integer(threads))
    mc <- rep(NA_real_, n)
    mc[where] <- sim$pairs
    table[["Pr(MC)"]] <- mc
    attr(table, "simulated") <- data.frame(
      G2 = sim$models[seq(1, 3 * n, 3)], X2 = sim$models[seq(2, 3 * n, 3)],
      FT = sim$models[seq(3, 3 * n, 3)], failed = sim$failed,
      row.names = paste("Model", seq_len(n)))
    attr(table, "seed") <- seed
  }
  forms <- vapply(models, function(m) paste(deparse(m$formula, width.cutoff = 500L),
                                            collapse = " "), "")
  heading <- c("Analysis of Deviance Table\n",
               paste0("Model ", format(seq_len(n)), ": ", forms, collapse = "\n"))
  if (any(!nested[-1])) {
    heading <- c(heading, paste("Not nested (neither design's column space lies in the other's):",
                                paste(which(!nested[-1]), "and", which(!nested[-1]) + 1,
                                      collapse = "; ")))
  }
  if (simulate > 0) {
    heading <- c(heading, sprintf("Monte Carlo P values: %d tables per model, seed %.0f",
                                  as.integer(simulate), seed))
  }
  structure(table, heading = heading, class = c("anova", "data.frame"))
}

# The analysis of deviance of one model, as glm's anova gives it: its terms
# added in turn, from the constant alone, each model fitted by the engine
# (the constant's fit is the total spread over the cells, by their
# exposures with an offset).
anova_terms <- function(object, test) {
  labels <- attr(terms(object$formula), "term.labels")
  rdf <- rdev <- numeric(length(labels))
  for (k in seq_along(labels)) {
    if (k == length(labels)) {
      m <- object
    } else {
      input <- object$input
      input$formula <- paste(labels[seq_len(k)], collapse = " + ")
      m <- .Call(tabfit_fit, input)
      m <- list(df.residual = m$df, deviance = m$gsq)
    }
    rdf[k] <- m$df.residual
    rdev[k] <- m$deviance
  }
  y <- object$y
  w <- if (is.null(object$input$offset)) rep(1, length(y)) else
    exp(object$input$offset[object$rows])
  mu <- sum(y) * w / sum(w)
  rdf <- c(length(y) - 1, rdf)
  rdev <- c(2 * sum(ifelse(y > 0, y * log(y / mu), 0) - (y - mu)), rdev)
  table <- data.frame(Df = c(NA, -diff(rdf)), Deviance = c(NA, -diff(rdev)),
                      "Resid. Df" = rdf, "Resid. Dev" = rdev, row.names = c("NULL", labels),
                      check.names = FALSE)
  if (!is.null(test)) {
    if (!identical(test, "Chisq") && !identical(test, "LRT")) {
      stop("anova: test = \"Chisq\" (or \"LRT\") is the test of a log-linear model", call. = FALSE)
    }
    table[["Pr(>Chi)"]] <- pchisq(table$Deviance, table$Df, lower.tail = FALSE)
  }
  heading <- paste0("Analysis of Deviance Table\n\nModel: poisson, link: log\n\nResponse: ",
                    deparse1(object$formula[[2]]), "\n\nTerms added sequentially (first to last)\n\n")
  structure(table, heading = heading, class = c("anova", "data.frame"))
}
