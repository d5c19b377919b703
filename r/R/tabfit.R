# The fit: the data frame (or table) turned into tabfit's table, the model
# built and fitted by the engine in process (src/tabfit.cpp), the figures
# kept as a "tabfit" object.

as_counts_frame <- function(data) {
  if (inherits(data, "table")) data <- as.data.frame(data)
  if (!is.data.frame(data)) {
    stop("data: a data frame of counts, a table or an xtabs object is needed", call. = FALSE)
  }
  data
}

# A latent factor of the latent argument as tabfit's --latent takes it:
# c(X = 2) is "X:2", list(X = c("a", "b")) is "X=a,b"; text is taken as it is.
latent_declarations <- function(latent) {
  if (is.null(latent)) return(character())
  if (is.character(latent) && is.null(names(latent))) return(latent)
  if (is.null(names(latent)) || any(names(latent) == "")) {
    stop("latent: name each latent factor, as in latent = c(X = 2)", call. = FALSE)
  }
  vapply(names(latent), function(n) {
    v <- latent[[n]]
    if (is.numeric(v) && length(v) == 1) sprintf("%s:%d", n, as.integer(v))
    else paste0(n, "=", paste(as.character(v), collapse = ","))
  }, "", USE.NAMES = FALSE)
}

# Every cell of the rows as "A=a,B=b": the cells that subset leaves out are
# left out of the table (as glm leaves their rows out).
cell_declarations <- function(names, columns, rows) {
  if (!length(rows)) return(character())
  parts <- lapply(seq_along(names), function(k) paste0(names[k], "=", as.character(columns[[k]][rows])))
  do.call(paste, c(parts, sep = ","))
}

# The input of a model: what the engine's builder is given (src/tabfit.cpp's ModelInput).
model_input <- function(formula, data, dname, coding, off, off_vars, latent, starts, seed,
                       keep, omit, threads) {
  count <- deparse1(formula[[2]])
  if (!count %in% names(data)) {
    stop(sprintf("%s: no column '%s' for the counts", dname, count), call. = FALSE)
  }
  y <- data[[count]]
  if (!is.numeric(y)) {
    stop(sprintf("%s: the count column %s is not numeric", dname, count), call. = FALSE)
  }
  rhs <- formula[[3]]
  used <- all.vars(rhs)
  dot <- "." %in% used
  names <- character()
  for (n in setdiff(names(data), count)) {
    x <- data[[n]]
    categorical <- is.factor(x) || is.character(x) || is.logical(x)
    if (categorical || n %in% used || (dot && is.numeric(x) && !n %in% off_vars)) names <- c(names, n)
  }
  levels <- scores <- columns <- vector("list", length(names))
  for (k in seq_along(names)) {
    x <- data[[names[k]]]
    if (is.factor(x)) {
      lv <- levels(x)
    } else if (is.numeric(x)) {
      lv <- as.character(sort(unique(x[!is.na(x)])))
      scores[[k]] <- as.double(sort(unique(x[!is.na(x)])))
    } else {
      lv <- levels(factor(x))  # as glm's model frame orders them
    }
    levels[[k]] <- lv
    columns[[k]] <- as.character(x)
  }
  cells <- vapply(seq_along(names), function(k) match(columns[[k]], levels[[k]]) - 1L,
                  integer(nrow(data)))
  dim(cells) <- c(nrow(data), length(names))
  if (!is.null(off)) {
    if (!is.numeric(off) || length(off) != nrow(data)) {
      stop(sprintf("offset: %d numbers are needed, one for each row of %s", nrow(data), dname),
           call. = FALSE)
    }
  }
  list(data = dname, count = count, formula = paste(deparse(rhs, width.cutoff = 500L), collapse = " "),
       coding = if (coding == "sum") "effect" else "dummy", names = names, levels = levels,
       scores = lapply(scores, function(s) if (is.null(s)) NULL else as.double(s)),
       cells = cells, counts = as.double(y), offset = if (is.null(off)) NULL else as.double(off),
       latent = latent_declarations(latent), var_order = used,
       omit = c(as.character(omit), cell_declarations(names, columns, which(!keep))),
       starts = as.integer(starts), seed = if (is.null(seed)) NULL else as.double(seed),
       threads = if (is.null(threads)) 0L else as.integer(threads))
}

# The formula with '.' written out as the factors of the data, as glm's
# formula() gives it, so that update() can add to it.
expand_dot <- function(formula, data, off_vars) {
  if (!"." %in% all.vars(formula[[3]])) return(formula)
  count <- deparse1(formula[[2]])
  factors <- setdiff(names(data), c(count, off_vars))
  expanded <- stats::formula(terms(formula, data = data[factors]))
  environment(expanded) <- environment(formula)
  expanded
}

new_seed <- function() as.double(sample.int(2147483646L, 1L))

# A seed as tabfit-compare's --seed takes it, or one drawn from R's generator.
check_seed <- function(seed) {
  if (is.null(seed)) return(new_seed())
  if (!is.numeric(seed) || length(seed) != 1 || is.na(seed) || seed != round(seed) ||
      seed < 1 || seed > 2147483647) {
    stop("seed: a whole number from 1 to 2147483647 is needed", call. = FALSE)
  }
  as.double(seed)
}

check_count <- function(x, what) {
  if (!is.null(x) && (!is.numeric(x) || length(x) != 1 || is.na(x) || x != round(x) || x < 1)) {
    stop(sprintf("%s: a whole number from 1 is needed", what), call. = FALSE)
  }
  x
}

tabfit <- function(formula, data, coding = c("treatment", "sum"), offset = NULL, latent = NULL,
                   starts = 10, seed = NULL, subset, omit = NULL, threads = NULL) {
  call <- match.call()
  coding <- match.arg(coding)
  dname <- deparse1(substitute(data))
  data <- as_counts_frame(data)
  formula <- stats::as.formula(formula)
  if (length(formula) != 3) stop("the formula needs the counts on its left: Freq ~ ...", call. = FALSE)
  env <- environment(formula)
  off_expr <- substitute(offset)
  off <- eval(off_expr, data, env)
  keep <- rep(TRUE, nrow(data))
  if (!missing(subset)) {
    # as glm's model frame: the rows left out, and the levels they alone had;
    # the cells of the rows left out whose levels remain are left out of the table
    r <- eval(substitute(subset), data, parent.frame())
    if (is.logical(r)) keep <- r & !is.na(r) else keep <- seq_len(nrow(data)) %in% r
    remains <- rep(TRUE, nrow(data))
    for (n in names(data)) {
      x <- data[[n]]
      if (is.factor(x) || is.character(x) || is.logical(x)) {
        lv <- levels(droplevels(factor(x)[keep]))
        remains <- remains & (is.na(x) | as.character(x) %in% lv)
        data[[n]] <- factor(as.character(x), levels = lv)
      }
    }
    data <- data[remains, , drop = FALSE]
    if (!is.null(off)) off <- off[remains]
    keep <- keep[remains]
  }
  check_count(starts, "starts")
  check_count(threads, "threads")
  if (!is.null(latent) || !is.null(seed)) seed <- check_seed(seed)
  formula <- expand_dot(formula, data, all.vars(off_expr))
  input <- model_input(formula, data, dname, coding, off, all.vars(off_expr), latent, starts,
                     seed, keep, omit, threads)
  fit <- .Call(tabfit_fit, input)
  for (w in fit$warnings) warning(w, call. = FALSE)
  new_tabfit(fit, input, formula, call, data)
}

new_tabfit <- function(fit, input, formula, call, data) {
  nf <- length(input$names)
  nj <- length(fit$observed)
  # the data's row of each observed cell
  # (a level of -1: the row does not classify the cell on that factor)
  key <- function(m) {
    m[is.na(m)] <- -1L
    if (ncol(m)) do.call(paste, c(as.data.frame(m), sep = "\r")) else rep("", nrow(m))
  }
  cell_levels <- matrix(fit$levels, nj, nf)
  row <- match(key(cell_levels), key(input$cells))
  order <- order(row)
  rows <- row[order]
  rn <- rownames(data)[rows]
  coef_all <- setNames(rep(NA_real_, length(fit$all_names)), fit$all_names)
  beta <- setNames(fit$beta, fit$names)
  beta[!fit$estimable] <- NA_real_
  coef_all[fit$names] <- beta
  named <- function(v) {
    dimnames(v) <- list(fit$names, fit$names)
    v[!fit$estimable, ] <- NA_real_
    v[, !fit$estimable] <- NA_real_
    v
  }
  # the errors' covariance, of the observed information for an incomplete
  # table, and the expected information's, which gives the leverages
  cov <- named(fit$cov)
  incomplete <- !is.null(fit$xfit)
  # the parameters AIC counts, as tabfit-compare counts them (a latent class
  # model's conventional free parameters and the total)
  k <- fit$aic_k
  structure(list(
    call = call, formula = formula, terms = terms(formula), input = input, coefficients = coef_all, beta = beta,
    cov = cov, cov_expected = named(fit$cov_expected), estimable = setNames(as.logical(fit$estimable), fit$names),
    direction = setNames(fit$direction, fit$names),
    y = setNames(fit$observed[order], rn), fitted.values = setNames(fit$fitted[order], rn),
    face = setNames(as.logical(fit$face[order]), rn), order = order, rows = rows,
    rank = fit$rank, df.residual = fit$df, df_adjusted = fit$df_adjusted,
    zero_cells = fit$zero_cells, deviance = fit$gsq, pearson = fit$xsq, ft = fit$ftsq,
    loglik = fit$loglik, k = k, total = fit$total, warnings = fit$warnings,
    face_found = fit$face_found, incomplete = incomplete,
    starts = if (incomplete) list(tried = fit$starts[1], reached = fit$starts[2],
                                  failed = fit$starts[3], seed = fit$seed,
                                  best_seed = fit$best_seed),
    complete = if (incomplete) list(fitted = fit$xfit, filter = fit$filter,
                                    levels = matrix(fit$complete_levels, length(fit$xfit)),
                                    factors = fit$complete_factors, latent = fit$latent_count,
                                    pattern = fit$pattern + 1L,
                                    latent_levels = fit$latent_levels,
                                    factor_levels = fit$complete_factor_levels)
  ), class = "tabfit")
}
