# The generics of a fitted model, as glm objects answer them.

coef.tabfit <- function(object, ...) object$coefficients

vcov.tabfit <- function(object, complete = TRUE, ...) {
  if (!complete) return(object$cov)
  n <- names(object$coefficients)
  v <- matrix(NA_real_, length(n), length(n), dimnames = list(n, n))
  v[rownames(object$cov), colnames(object$cov)] <- object$cov
  v
}

fitted.tabfit <- function(object, ...) object$fitted.values

deviance.tabfit <- function(object, ...) object$deviance

df.residual.tabfit <- function(object, ...) object$df.residual

nobs.tabfit <- function(object, ...) length(object$y)

formula.tabfit <- function(x, ...) x$formula

family.tabfit <- function(object, ...) stats::poisson()

# As extractAIC.glm: the parameters the fit identifies, and -2 logLik + k of
# them each, so that step(), drop1() and add1() choose among tabfit models.
extractAIC.tabfit <- function(fit, scale = 0, k = 2, ...) {
  c(fit$k, -2 * fit$loglik + k * fit$k)
}

logLik.tabfit <- function(object, ...) {
  structure(object$loglik, df = object$k, nobs = length(object$y), class = "logLik")
}

# The leverage of each observed cell, h = mu x'Vx over the columns the fit
# kept (an incomplete table: x the derivative of the cell's fitted count by
# the parameters, over mu).
leverages <- function(object) {
  keep <- object$estimable
  v <- object$cov_expected[keep, keep, drop = FALSE]
  x <- model.matrix(object)[, keep, drop = FALSE]
  mu <- object$fitted.values
  if (!object$incomplete) return(mu * rowSums((x %*% v) * x))
  d <- rowsum(object$complete$fitted * x, object$complete$filter, reorder = TRUE)
  d <- d[object$order, , drop = FALSE]
  rowSums((d %*% v) * d) / mu
}

residuals.tabfit <- function(object, type = c("deviance", "pearson", "adjusted", "freeman-tukey",
                                              "response"), ...) {
  type <- match.arg(type)
  y <- object$y
  mu <- object$fitted.values
  r <- switch(type,
    deviance = sign(y - mu) * sqrt(pmax(0, 2 * (ifelse(y > 0, y * log(y / mu), 0) - (y - mu)))),
    pearson = (y - mu) / sqrt(mu),
    adjusted = {
      h <- leverages(object)
      h[abs(1 - h) <= 1e-8] <- NA_real_
      (y - mu) / sqrt(mu * (1 - h))
    },
    "freeman-tukey" = sqrt(y) + sqrt(y + 1) - sqrt(4 * mu + 1),
    response = y - mu)
  # a cell fitted as zero has no residuals
  r[object$face] <- NA_real_
  r
}

model.matrix.tabfit <- function(object, ...) {
  x <- .Call(tabfit_design, object$input)
  colnames(x) <- names(object$beta)
  if (object$incomplete) {
    cl <- object$complete
    rownames(x) <- do.call(paste, c(lapply(seq_along(cl$factors), function(k) {
      paste0(cl$factors[k], "=", cl$factor_levels[[k]][cl$levels[, k] + 1])
    }), sep = ","))
    return(x)
  }
  x <- x[object$order, , drop = FALSE]
  rownames(x) <- names(object$y)
  x
}

confint.tabfit <- function(object, parm, level = 0.95, scale = c("log", "exp"), ...) {
  scale <- match.arg(scale)
  cf <- coef(object)
  se <- sqrt(diag(vcov(object)))
  if (missing(parm)) parm <- names(cf) else if (is.numeric(parm)) parm <- names(cf)[parm]
  a <- (1 - level) / 2
  z <- qnorm(1 - a)
  ci <- cbind(cf[parm] - z * se[parm], cf[parm] + z * se[parm])
  dimnames(ci) <- list(parm, paste(format(100 * c(a, 1 - a), trim = TRUE, scientific = FALSE,
                                          digits = 3), "%"))
  if (scale == "exp") exp(ci) else ci
}

fit_p <- function(statistic, df) if (df > 0) pchisq(statistic, df, lower.tail = FALSE) else NA_real_

print.tabfit <- function(x, digits = max(3L, getOption("digits") - 3L), ...) {
  cat("\nCall:  ", paste(deparse(x$call), sep = "\n", collapse = "\n"), "\n\n", sep = "")
  cat("Coefficients:\n")
  print.default(format(coef(x), digits = digits), print.gap = 2L, quote = FALSE)
  cat("\nDegrees of Freedom:", length(x$y) - 1L, "Total (i.e. Null); ", x$df.residual,
      "Residual\n")
  cat("Residual Deviance:", format(signif(x$deviance, digits)), "\tAIC:",
      format(signif(AIC(x), digits)), "\n")
  fit_notes(x)
  invisible(x)
}

# What sets the fit apart from glm's: the extended fit of a sparse table,
# the starts of a latent class model.
fit_notes <- function(x, estimable = TRUE) {
  if (x$zero_cells > 0 && !x$incomplete) {
    cat(sprintf(paste0("Extended maximum-likelihood fit: %d cell(s) fitted as zero (the MLE does ",
                       "not exist); df %d on the other cells\n"), x$zero_cells, x$df.residual))
  }
  if (estimable && any(!x$estimable)) {
    cat("Not estimable (the cells not fitted as zero do not identify them):",
        paste(names(x$estimable)[!x$estimable], collapse = ", "), "\n")
  }
  if (x$incomplete) {
    s <- x$starts
    cat(sprintf("Best of %d random starts (seed %.0f): %d reached it, %d failed\n", s$tried,
                s$seed, s$reached, s$failed))
  }
}

summary.tabfit <- function(object, ...) {
  cf <- object$beta
  se <- sqrt(diag(object$cov))
  z <- cf / se
  coefs <- cbind(Estimate = cf, "Std. Error" = se, "z value" = z,
                 "Pr(>|z|)" = 2 * pnorm(-abs(z)))
  df <- object$df.residual
  gof <- data.frame(df = rep(df, 3),
                    statistic = c(object$deviance, object$pearson, object$ft),
                    P = c(fit_p(object$deviance, df), fit_p(object$pearson, df),
                          fit_p(object$ft, df)),
                    row.names = c("G2", "X2", "FT"))
  structure(list(call = object$call, coefficients = coefs, estimable = object$estimable,
                 direction = object$direction, gof = gof, aliased = is.na(object$coefficients),
                 deviance = object$deviance, df.residual = df, aic = AIC(object),
                 object = object), class = "summary.tabfit")
}

print.summary.tabfit <- function(x, digits = max(3L, getOption("digits") - 3L), ...) {
  cat("\nCall:\n", paste(deparse(x$call), sep = "\n", collapse = "\n"), "\n\n", sep = "")
  cat("Coefficients:\n")
  cf <- x$coefficients
  stats::printCoefmat(cf[x$estimable, , drop = FALSE], digits = digits, na.print = "NA")
  if (any(!x$estimable)) {
    runs <- c("-1" = " (-inf)", "0" = "", "1" = " (+inf)")[as.character(x$direction)]
    cat("Not estimable:", paste0(names(x$estimable)[!x$estimable], runs[!x$estimable],
                                 collapse = ", "), "\n")
  }
  if (any(x$aliased[!names(x$aliased) %in% rownames(cf)])) {
    cat("Left out (fixed by the cells kept or by earlier columns):",
        paste(names(x$aliased)[!names(x$aliased) %in% rownames(cf)], collapse = ", "), "\n")
  }
  cat("\nGoodness of fit:\n")
  print(x$gof, digits = digits)
  cat("\nAIC:", format(x$aic, digits = max(4L, digits + 1L)), "\n")
  fit_notes(x$object, estimable = FALSE)
  invisible(x)
}

simulate.tabfit <- function(object, nsim = 1, seed = NULL, threads = NULL, ...) {
  seed <- check_seed(seed)
  check_count(nsim, "nsim")
  check_count(threads, "threads")
  input <- object$input
  if (!is.null(threads)) input$threads <- as.integer(threads)
  tables <- .Call(tabfit_draw, input, as.integer(nsim), as.double(seed))
  tables <- tables[object$order, , drop = FALSE]
  out <- as.data.frame(tables)
  names(out) <- paste0("sim_", seq_len(nsim))
  rownames(out) <- names(object$y)
  attr(out, "seed") <- seed
  out
}

classes <- function(object) {
  if (!inherits(object, "tabfit") || !object$incomplete || object$complete$latent == 0) {
    stop("classes: a tabfit model over latent factors (latent = ...) is needed", call. = FALSE)
  }
  cl <- object$complete
  nl <- cl$latent
  lat <- lapply(seq_len(nl), function(k) cl$latent_levels[[k]][cl$levels[, k] + 1])
  class_of <- if (nl == 1) lat[[1]] else do.call(paste, c(lat, sep = ":"))
  class_names <- if (nl == 1) cl$latent_levels[[1]] else
    do.call(paste, c(rev(expand.grid(rev(cl$latent_levels), stringsAsFactors = FALSE)), sep = ":"))
  class_of <- factor(class_of, levels = class_names)
  mu <- cl$fitted
  size <- tapply(mu, class_of, sum)
  probs <- list()
  for (k in setdiff(seq_along(cl$factors), c(seq_len(nl), cl$pattern))) {
    lv <- cl$factor_levels[[k]]
    item <- factor(lv[cl$levels[, k] + 1], levels = lv)
    tab <- tapply(mu, list(class_of, item), sum)
    tab[is.na(tab)] <- 0
    probs[[cl$factors[k]]] <- tab / as.vector(size)
  }
  structure(list(sizes = size / sum(mu), probabilities = probs), class = "tabfit_classes")
}

print.tabfit_classes <- function(x, digits = 4L, ...) {
  cat("Class sizes:\n")
  print(round(x$sizes, digits))
  cat("\nResponse probabilities within each class:\n")
  for (n in names(x$probabilities)) {
    cat("\n", n, ":\n", sep = "")
    print(round(x$probabilities[[n]], digits))
  }
  invisible(x)
}

hatvalues.tabfit <- function(model, ...) {
  h <- leverages(model)
  h[model$face] <- NA_real_
  h
}

rstandard.tabfit <- function(model, type = c("deviance", "pearson"), ...) {
  type <- match.arg(type)
  if (type == "pearson") return(residuals(model, "adjusted"))
  h <- hatvalues(model)
  h[abs(1 - h) <= 1e-8] <- NA_real_
  residuals(model, "deviance") / sqrt(1 - h)
}

predict.tabfit <- function(object, newdata = NULL, type = c("link", "response"), ...) {
  type <- match.arg(type)
  if (!is.null(newdata)) {
    stop("predict: the fit is of the table's own cells; newdata is not taken", call. = FALSE)
  }
  mu <- object$fitted.values
  if (type == "response") mu else log(mu)
}
