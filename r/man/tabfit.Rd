\name{tabfit}
\alias{tabfit}
\alias{tabfit-package}
\title{Fit a log-linear model to a contingency table}
\description{
  Fits a log-linear (Poisson) model to a table of counts with the engine of
  the tabfit programs, in process: a complete table straight to the maximum
  by Newton's method, a sparse one by its extended maximum-likelihood fit,
  an incomplete one (latent factors) by Fisher scoring from random starts.
  The object answers the generics of a \code{glm} object, with the same
  figures (see \code{\link{tabfit-methods}}).
}
\usage{
tabfit(formula, data, coding = c("treatment", "sum"), offset = NULL,
       latent = NULL, starts = 10, seed = NULL, subset, omit = NULL,
       threads = NULL)
}
\arguments{
  \item{formula}{the counts' column on the left, the model on the right, as
    in \code{glm}: \code{Freq ~ A*B + C}, \code{Freq ~ .}. Besides factors,
    \code{lin(F)} (one column, the factor's scores: its values when the
    column is numeric, else 1, 2, 3, \dots), \code{symm(A, B)} (the
    symmetric part of an interaction), \code{diag(A, B)} (a column for each
    level on the diagonal) and \code{same(A, B)} (homologous main effects).
    The constant is always there.}
  \item{data}{a data frame with a row per cell, a \code{table} or an
    \code{xtabs} object (taken as \code{as.data.frame(data)}). Factor,
    character and logical columns are factors of the table, in the order of
    their levels; a numeric column is one when the formula names it. Every
    cell of the factors' levels needs its row (a count of 0 too), unless
    left out by \code{omit} or \code{subset}.}
  \item{coding}{\code{"treatment"} (the first level the reference, as
    \code{contr.treatment}) or \code{"sum"} (the last level -1 in every
    column of the factor, as \code{contr.sum}).}
  \item{offset}{the log of each row's exposure, evaluated in \code{data}
    as \code{glm}'s \code{offset}: \code{offset = log(Holders)}; a complete
    table only.}
  \item{latent}{latent factors, which the data do not show:
    \code{c(X = 2)} (levels 1 and 2) or \code{list(X = c("a", "b"))}. The
    complete table crosses them with the data's factors; each row is the
    sum of its complete cells.}
  \item{starts}{a model over latent factors is fitted from this many random
    starts, and the best kept.}
  \item{seed}{the seed of the random starts (1 to 2147483647); by default one
    drawn from R's generator, so that \code{set.seed} repeats the fit.}
  \item{subset}{rows to fit, as in \code{glm}: the cells of the other rows
    are left out of the table (structural zeros), and the levels only they
    had are dropped.}
  \item{omit}{cells to leave out, as the command line's \code{--omit}:
    \code{"A=a1,B=b2"} leaves out every cell with those levels.}
  \item{threads}{threads of the building and the fit; by default one a
    core. The figures are the same on any number.}
}
\details{
  Where zeros lie where the model cannot reach them, the maximum-likelihood
  estimate does not exist; the fit is then the extended one: the cells of
  the face (found by a linear program) are fitted as zero exactly, the
  model is fitted to the others, the residual df are those cells less the
  rank of the design there, and a parameter they do not identify is
  \code{NA}, flagged as not estimable (with the direction it runs in
  \code{summary}). \code{glm} on the cells off the face gives the same
  figures. A warning says so.

  Bad input is an R error with the message of \code{tabfit-compare}'s
  command line.
}
\value{
  An object of class \code{"tabfit"}.
}
\seealso{\code{\link{tabfit-methods}}, \code{\link{classes}}}
\examples{
m <- tabfit(Freq ~ ., data = as.data.frame(UCBAdmissions), threads = 1)
m2 <- tabfit(Freq ~ Admit*Dept + Gender*Dept, data = UCBAdmissions, threads = 1)
summary(m2)
anova(m, m2)
AIC(m, m2)
}
