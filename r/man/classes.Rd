\name{classes}
\alias{classes}
\alias{print.tabfit_classes}
\title{Class sizes and response probabilities of a latent class model}
\description{
  The sizes of the latent classes and, within each class, the probability
  of each level of each observed factor, computed from the fitted complete
  table of a \code{\link{tabfit}} model over latent factors.
}
\usage{
classes(object)
\method{print}{tabfit_classes}(x, digits = 4L, \dots)
}
\arguments{
  \item{object}{a \code{"tabfit"} model fitted with \code{latent}.}
  \item{x}{the value of \code{classes}.}
  \item{digits}{digits the probabilities are rounded to.}
  \item{\dots}{not used.}
}
\value{
  A list of class \code{"tabfit_classes"}: \code{sizes}, the share of the
  fitted total in each class (with several latent factors, each combination
  of their levels is a class); \code{probabilities}, for each observed
  factor a matrix with a row per class and a column per level. The classes
  are numbered as the best start happened to order them.
}
\examples{
d <- expand.grid(D = 0:1, C = 0:1, B = 0:1, A = 0:1)[, 4:1]
d$count <- c(42, 23, 6, 25, 6, 24, 7, 38, 1, 4, 1, 6, 2, 9, 2, 20)
d[1:4] <- lapply(d[1:4], factor)
m <- tabfit(count ~ X*(A + B + C + D), d, latent = c(X = 2), seed = 3, threads = 1)
classes(m)
}
