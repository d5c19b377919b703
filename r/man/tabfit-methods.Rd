\name{tabfit-methods}
\alias{tabfit-methods}
\alias{print.tabfit}
\alias{summary.tabfit}
\alias{print.summary.tabfit}
\alias{coef.tabfit}
\alias{vcov.tabfit}
\alias{fitted.tabfit}
\alias{residuals.tabfit}
\alias{deviance.tabfit}
\alias{df.residual.tabfit}
\alias{logLik.tabfit}
\alias{nobs.tabfit}
\alias{formula.tabfit}
\alias{anova.tabfit}
\alias{simulate.tabfit}
\alias{model.matrix.tabfit}
\alias{confint.tabfit}
\alias{family.tabfit}
\alias{extractAIC.tabfit}
\alias{hatvalues.tabfit}
\alias{rstandard.tabfit}
\alias{predict.tabfit}
\title{Methods of a fitted tabfit model}
\description{
  The generics of a \code{glm} object, for a \code{\link{tabfit}} model:
  each gives what it gives for the Poisson \code{glm} of the same cells.
  \code{AIC}, \code{BIC}, \code{update}, \code{drop1} and \code{step}
  work through \code{logLik}, \code{nobs}, \code{extractAIC}, the terms
  and the call; \code{family} is \code{poisson()}.
}
\usage{
\method{print}{tabfit}(x, digits = max(3L, getOption("digits") - 3L), \dots)
\method{summary}{tabfit}(object, \dots)
\method{print}{summary.tabfit}(x, digits = max(3L, getOption("digits") - 3L), \dots)
\method{coef}{tabfit}(object, \dots)
\method{vcov}{tabfit}(object, complete = TRUE, \dots)
\method{fitted}{tabfit}(object, \dots)
\method{residuals}{tabfit}(object,
  type = c("deviance", "pearson", "adjusted", "freeman-tukey", "response"), \dots)
\method{deviance}{tabfit}(object, \dots)
\method{df.residual}{tabfit}(object, \dots)
\method{logLik}{tabfit}(object, \dots)
\method{nobs}{tabfit}(object, \dots)
\method{formula}{tabfit}(x, \dots)
\method{family}{tabfit}(object, \dots)
\method{extractAIC}{tabfit}(fit, scale = 0, k = 2, \dots)
\method{hatvalues}{tabfit}(model, \dots)
\method{rstandard}{tabfit}(model, type = c("deviance", "pearson"), \dots)
\method{predict}{tabfit}(object, newdata = NULL, type = c("link", "response"), \dots)
\method{anova}{tabfit}(object, \dots, test = "Chisq", simulate = 0, seed = NULL,
  threads = NULL)
\method{simulate}{tabfit}(object, nsim = 1, seed = NULL, threads = NULL, \dots)
\method{model.matrix}{tabfit}(object, \dots)
\method{confint}{tabfit}(object, parm, level = 0.95, scale = c("log", "exp"), \dots)
}
\arguments{
  \item{x, object, model}{a \code{"tabfit"} model (\code{print.summary.tabfit}: its summary).}
  \item{digits}{significant digits printed.}
  \item{complete}{\code{vcov}: rows and columns of \code{NA} for the
    coefficients that are \code{NA} (left out as dependent, or not
    estimable), as \code{vcov.glm} has them.}
  \item{type}{\code{rstandard}: the deviance or Pearson residuals over
    sqrt(1 - h), h the leverage (\code{hatvalues}), as for a glm;
    \code{predict}: see \code{newdata}; \code{residuals}: deviance residuals; Pearson's,
    (y - mu)/sqrt(mu); adjusted, the standardized Pearson residuals
    (y - mu)/sqrt(mu (1 - h)), h the leverage (\code{rstandard(fit, type =
    "pearson")} of the glm); Freeman-Tukey deviates, sqrt(y) + sqrt(y + 1) -
    sqrt(4 mu + 1); response residuals, y - mu. A cell fitted as zero has
    none (\code{NA}).}
  \item{fit, k}{\code{extractAIC}: the model and the penalty per
    parameter (its \code{scale} is not used: the Poisson's is 1): the
    parameters the fit identifies and -2 logLik + k of them, as
    \code{extractAIC.glm} gives them, so that \code{step}, \code{drop1}
    and \code{add1} work.}
  \item{newdata}{\code{predict}: not taken (the fit is of the table's own
    cells); \code{predict(m, type = "response")} is \code{fitted(m)}, the
    \code{"link"} its log.}
  \item{test}{\code{anova}: \code{"Chisq"} (or \code{"LRT"}), or \code{NULL} for none.}
  \item{simulate}{\code{anova}: the number of tables drawn from the fit of the
    smaller model of each consecutive nested pair (multinomial with the
    observed total), each refitted by both models; the column
    \code{Pr(MC)} holds the share of them whose difference in deviance is
    at or above the observed one, (1 + at or above) / (1 + tables). The
    table's attribute \code{"simulated"} has each model's Monte Carlo P
    values of G2, X2 and FT.}
  \item{seed}{the seed of the simulated tables (1 to 2147483647), as
    \code{tabfit-compare --seed} takes it: the same seed gives the same
    figures on any machine and any number of threads. By default one drawn
    from R's generator.}
  \item{threads}{threads sharing the simulated tables; by default one a core.}
  \item{nsim}{\code{simulate}: the number of tables.}
  \item{parm, level}{\code{confint}: the parameters (names or numbers) and
    the confidence level of the Wald limits.}
  \item{scale}{\code{extractAIC}: not used. \code{confint}: the limits of the parameters (\code{"log"}),
    or of their exponentials (\code{"exp"}), the multiplicative effects.}
  \item{\dots}{\code{anova}: further \code{"tabfit"} models of the same
    table; otherwise not used.}
}
\details{
  \code{anova} of one model adds its terms in turn, as \code{anova.glm}
  does; of several, compares each with the next, giving a P value only
  when one design's column space lies in the other's (checked on the
  cells). \code{df.residual} is the cells less the rank, and with an
  extended fit the cells off the face less the rank there; \code{logLik}'s
  df is the rank. \code{simulate} draws its tables as \code{anova} draws
  those of its first model, and returns a data frame of them, a column each.
  \code{model.matrix} of a model over latent factors is the design of the
  complete table.
}
\examples{
d <- as.data.frame(UCBAdmissions)
m1 <- tabfit(Freq ~ Admit + Gender + Dept, d, threads = 1)
m2 <- tabfit(Freq ~ Admit*Dept + Gender*Dept, d, threads = 1)
anova(m1, m2, simulate = 99, seed = 1, threads = 1)
head(residuals(m2, "adjusted"))
confint(m2, "AdmitRejected", scale = "exp")
head(simulate(m2, 2, seed = 1, threads = 1))
}
