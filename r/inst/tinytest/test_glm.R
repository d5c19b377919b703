# Every generic of a tabfit model against glm's Poisson fit of the same
# cells, computed here: to 1e-8 relative. glm is carried to a criterion of
# 1e-12 on the deviance (its default of 1e-8 leaves its own estimates some
# 1e-9 from the maximum); its standard errors come from the information at
# the pass before its last, tabfit's at the maximum.
library(tabfit)
tol <- 1e-8
ctl <- glm.control(epsilon = 1e-12, maxit = 100)
ucb <- as.data.frame(UCBAdmissions)
hec <- as.data.frame(HairEyeColor)
# rates: made-up exposures of UCB's cells
ucb_rates <- ucb
ucb_rates$Exposure <- 100 + (seq_len(nrow(ucb)) * 37) %% 91

cases <- list(
  list(data = ucb, formula = Freq ~ ., coding = "treatment"),
  list(data = ucb, formula = Freq ~ Admit*Dept + Gender*Dept, coding = "treatment"),
  list(data = hec, formula = Freq ~ Hair*Eye + Sex, coding = "treatment"),
  list(data = hec, formula = Freq ~ Hair*Eye + Eye*Sex, coding = "sum"),
  list(data = hec, formula = Freq ~ (Hair + Eye + Sex)^2, coding = "treatment"),
  list(data = ucb_rates, formula = Freq ~ Admit + Dept + Gender, coding = "treatment",
       offset = TRUE)
)

same <- function(current, target, what) {
  expect_equal(current, target, tolerance = tol, info = what)
}

for (k in seq_along(cases)) {
  cs <- cases[[k]]
  d <- cs$data
  rates <- isTRUE(cs$offset)
  info <- paste(deparse(cs$formula), cs$coding, if (rates) "offset")
  contrasts <- if (cs$coding == "sum") lapply(Filter(is.factor, d), function(x) "contr.sum")
  g <- if (rates) {
    glm(cs$formula, poisson, d[setdiff(names(d), "Exposure")], offset = log(d$Exposure),
        contrasts = contrasts, control = ctl)
  } else {
    glm(cs$formula, poisson, d, contrasts = contrasts, control = ctl)
  }
  m <- if (rates) {
    tabfit(cs$formula, d[setdiff(names(d), "Exposure")], coding = cs$coding,
           offset = log(d$Exposure), threads = 2)
  } else {
    tabfit(cs$formula, d, coding = cs$coding, threads = 2)
  }
  expect_inherits(m, "tabfit")
  # glm's names and glm's order
  expect_identical(names(coef(m)), names(coef(g)), info = info)
  same(coef(m), coef(g), paste(info, "coef"))
  same(vcov(m), vcov(g), paste(info, "vcov"))
  same(deviance(m), deviance(g), paste(info, "deviance"))
  expect_identical(df.residual(m), df.residual(g), info = info)
  same(fitted(m), fitted(g), paste(info, "fitted"))
  for (type in c("deviance", "pearson")) {
    same(residuals(m, type), residuals(g, type), paste(info, type))
  }
  same(residuals(m, "adjusted"), rstandard(g, type = "pearson"), paste(info, "adjusted"))
  same(rstandard(m), rstandard(g), paste(info, "rstandard"))
  same(hatvalues(m), hatvalues(g), paste(info, "hatvalues"))
  same(predict(m), predict(g), paste(info, "predict"))
  same(predict(m, type = "response"), predict(g, type = "response"), paste(info, "predict response"))
  same(residuals(m, "freeman-tukey"),
       sqrt(d$Freq) + sqrt(d$Freq + 1) - sqrt(4 * fitted(g) + 1), paste(info, "FT"))
  same(as.numeric(logLik(m)), as.numeric(logLik(g)), paste(info, "logLik"))
  expect_identical(attr(logLik(m), "df"), attr(logLik(g), "df"), info = info)
  same(AIC(m), AIC(g), paste(info, "AIC"))
  same(BIC(m), BIC(g), paste(info, "BIC"))
  expect_identical(nobs(m), nobs(g), info = info)
  same(model.matrix(m), model.matrix(g)[, names(coef(g))], paste(info, "model.matrix"))
  same(confint(m), confint.default(g), paste(info, "confint"))
  same(confint(m, scale = "exp"), exp(confint.default(g)), paste(info, "confint exp"))
  s <- summary(m)
  sg <- summary(g)
  same(s$coefficients, coef(sg), paste(info, "summary"))
  same(s$gof["G2", "P"], pchisq(deviance(g), df.residual(g), lower.tail = FALSE),
       paste(info, "G2 P"))
  same(s$gof["X2", "statistic"], sum(residuals(g, "pearson")^2), paste(info, "X2"))
}

# step() and drop1() choose as they choose among glm's models
mm <- tabfit(Freq ~ (Hair + Eye + Sex)^2, hec)
gg <- glm(Freq ~ (Hair + Eye + Sex)^2, poisson, hec, control = ctl)
expect_equal(drop1(mm)$AIC, drop1(gg)$AIC, tolerance = tol)
expect_identical(formula(step(mm, trace = 0)), formula(step(gg, trace = 0)))
expect_equal(residuals(mm, "response"), residuals(gg, "response"), tolerance = tol)

# character columns: their levels sorted, as glm's factor() sorts them
hc <- hec
hc$Eye <- as.character(hc$Eye)
expect_identical(names(coef(tabfit(Freq ~ Hair + Eye, hc))),
                 names(coef(glm(Freq ~ Hair + Eye, poisson, hc))))

# the same fit on any number of threads
expect_identical(coef(tabfit(Freq ~ Hair*Eye + Eye*Sex, hec, threads = 1)),
                 coef(tabfit(Freq ~ Hair*Eye + Eye*Sex, hec, threads = 5)))

# anova of nested models, and of one model term by term, as anova.glm has them
m1 <- tabfit(Freq ~ Hair + Eye + Sex, hec)
m2 <- tabfit(Freq ~ Hair*Eye + Sex, hec)
m3 <- tabfit(Freq ~ Hair*Eye + Eye*Sex, hec)
g1 <- glm(Freq ~ Hair + Eye + Sex, poisson, hec, control = ctl)
g2 <- glm(Freq ~ Hair*Eye + Sex, poisson, hec, control = ctl)
g3 <- glm(Freq ~ Hair*Eye + Eye*Sex, poisson, hec, control = ctl)
a <- anova(m1, m2, m3, test = "Chisq")
ag <- anova(g1, g2, g3, test = "Chisq")
expect_identical(names(a), names(ag))
same(as.data.frame(a), as.data.frame(ag), "anova of three models")
same(as.data.frame(anova(m3)), as.data.frame(anova(g3, test = "Chisq")), "anova of one")
expect_identical(rownames(anova(m3)), rownames(anova(g3, test = "Chisq")))
same(unname(as.matrix(AIC(m1, m2, m3))), unname(as.matrix(AIC(g1, g2, g3))), "AIC of three")

# models that are not nested have no test
m4 <- tabfit(Freq ~ Hair*Sex + Eye, hec)
expect_true(is.na(anova(m3, m4)[["Pr(>Chi)"]][2]))

# update() through the call, '.' written out as glm writes it
m5 <- update(m1, . ~ . + Hair:Eye)
same(deviance(m5), deviance(g2), "update")
expect_identical(formula(tabfit(Freq ~ ., hec)), Freq ~ Hair + Eye + Sex)

# subset: the rows left out are cells left out, as glm leaves them out
ms <- tabfit(Freq ~ Hair + Eye + Sex, hec, subset = Hair != "Red")
gs <- glm(Freq ~ Hair + Eye + Sex, poisson, hec, subset = Hair != "Red", control = ctl)
same(coef(ms), coef(gs), "subset")
expect_identical(df.residual(ms), df.residual(gs))

# a numeric column: a factor of its values, and under lin() its values are
# the scores, as glm takes a numeric column
hn <- hec
hn$Eye <- as.numeric(hn$Eye) * 1.5
ml <- tabfit(Freq ~ Hair + Sex + Eye + Hair:lin(Eye), hn)
gl <- glm(Freq ~ Hair + Sex + factor(Eye) + Hair:Eye, poisson, hn, control = ctl)
same(deviance(ml), deviance(gl), "lin() of a numeric column")
same(fitted(ml), fitted(gl), "lin() fitted counts")
