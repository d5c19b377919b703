# tabfit's own results against tabfit-compare's figures for the same tables,
# each read off once from a run of the command named (the table as CSV in
# the tree, --format json) and checked by a closed form or by glm where one
# exists.
library(tabfit)
ctl <- glm.control(epsilon = 1e-12, maxit = 100)

# A sparse table: the 2 x 3 x 3 table whose A x B margin is zero at (a2, b3)
# (tests/compare/data/zeromargin.csv). Under no three-way interaction the
# maximum-likelihood estimate does not exist; the extended fit is glm's on
# the 15 other cells, on 2 df. tabfit-compare --data zeromargin.csv --model
# 'A*B + A*C + B*C': G2 8.8427421849032903, rank 13, df 2, 3 cells fitted as
# zero, A=a2:B=b3 not estimable (-inf), B=b3:C=c2 -0.089108902849304839
# (se 0.84216866759900078).
zm <- expand.grid(C = c("c1", "c2", "c3"), B = c("b1", "b2", "b3"), A = c("a1", "a2"))[3:1]
zm$n <- c(5, 8, 3, 6, 2, 9, 4, 7, 5, 3, 6, 8, 9, 4, 2, 0, 0, 0)
s <- suppressWarnings(tabfit(n ~ A*B + A*C + B*C, zm))
expect_warning(tabfit(n ~ A*B + A*C + B*C, zm), "fitted as zero")
expect_equal(deviance(s), 8.8427421849032903, tolerance = 1e-9)
expect_identical(df.residual(s), 2L)
expect_identical(s$rank, 13L)
expect_identical(sum(fitted(s) == 0), 3L)
expect_equal(unname(coef(s)["Bb3:Cc2"]), -0.089108902849304839, tolerance = 1e-8)
expect_equal(unname(sqrt(diag(vcov(s)))["Bb3:Cc2"]), 0.84216866759900078, tolerance = 1e-8)
expect_identical(names(which(!s$estimable)), "Aa2:Bb3")
expect_identical(unname(s$direction["Aa2:Bb3"]), -1L)
expect_true(is.na(coef(s)["Aa2:Bb3"]))
# glm on the cells off the face: the same fit
off <- !(zm$A == "a2" & zm$B == "b3")
g <- glm(n ~ A*B + A*C + B*C, poisson, zm, subset = off, control = ctl)
expect_equal(coef(s), coef(g), tolerance = 1e-8)
expect_equal(deviance(s), deviance(g), tolerance = 1e-8)
expect_identical(df.residual(s), df.residual(g))
expect_equal(fitted(s)[off], fitted(g), tolerance = 1e-8)
expect_equal(AIC(s), AIC(g), tolerance = 1e-8)
expect_true(all(is.na(residuals(s, "pearson")[!off])))
expect_equal(residuals(s, "adjusted")[off], rstandard(g, type = "pearson"), tolerance = 1e-7)

# An incomplete table: two latent classes of Stouffer and Toby's role
# conflict data (examples/rolecon.csv). tabfit-compare --data rolecon.csv
# --latent X:2 --model 'A+B+C+D' --model 'X*(A+B+C+D)' --seed 3 --format json:
# G2 81.0842311977174 and 2.7199218716592473 on 11 and 6 df, X2 of the
# second 2.7197617711312585, logLik -32.50733139109645, AIC 85.0146627821929,
# BIC 92.74055000459072, the difference 78.36430932605815 on 5 df; the
# constant 3.6918601528311417. Goodman (1974):
# G2 = 81.08 and 2.72.
rc <- expand.grid(D = 0:1, C = 0:1, B = 0:1, A = 0:1)[4:1]
rc$count <- c(42, 23, 6, 25, 6, 24, 7, 38, 1, 4, 1, 6, 2, 9, 2, 20)
rc[1:4] <- lapply(rc[1:4], factor)
one <- tabfit(count ~ A + B + C + D, rc)
two <- tabfit(count ~ X*(A + B + C + D), rc, latent = c(X = 2), seed = 3)
expect_equal(deviance(one), 81.0842311977174, tolerance = 1e-9)
expect_equal(deviance(two), 2.7199218716592473, tolerance = 1e-8)
expect_identical(df.residual(two), 6L)
expect_equal(two$pearson, 2.7197617711312585, tolerance = 1e-7)
expect_equal(as.numeric(logLik(two)), -32.50733139109645, tolerance = 1e-9)
expect_equal(AIC(two), 85.0146627821929, tolerance = 1e-9)
expect_equal(BIC(two), 92.74055000459072, tolerance = 1e-9)
expect_equal(unname(coef(two)[1]), 3.6918601528311417, tolerance = 1e-7)
# the standard errors: of the observed information, the Hessian of the
# observed cells' Poisson log-likelihood, here by R's finite differences
x <- model.matrix(two)
obs <- numeric(length(two$y))
obs[two$order] <- two$y
observed_loglik <- function(beta) {
  mu <- rowsum(exp(drop(x %*% beta)), two$complete$filter, reorder = TRUE)
  sum(obs * log(mu) - mu)
}
expect_equal(unname(sqrt(diag(vcov(two)))),
             unname(sqrt(diag(solve(-optimHess(two$beta, observed_loglik))))), tolerance = 1e-5)
a <- anova(one, two)
expect_equal(a$Deviance[2], 78.36430932605815, tolerance = 1e-8)
expect_identical(a$Df[2], 5)
expect_equal(a[["Pr(>Chi)"]][2], 1.844676114249888e-15, tolerance = 1e-6)
# the model of one class is glm's independence
expect_equal(deviance(one), deviance(glm(count ~ A + B + C + D, poisson, rc)), tolerance = 1e-8)
# the classes: the fitted table is N times the sum over the classes of the
# class's size times the product of its response probabilities
cl <- classes(two)
expect_equal(sum(cl$sizes), 1, tolerance = 1e-12)
p <- cl$probabilities
implied <- sapply(seq_len(nrow(rc)), function(i) {
  sum(sapply(1:2, function(k) {
    cl$sizes[k] * p$A[k, rc$A[i]] * p$B[k, rc$B[i]] * p$C[k, rc$C[i]] * p$D[k, rc$D[i]]
  }))
})
expect_equal(unname(fitted(two)), sum(rc$count) * implied, tolerance = 1e-9)
expect_true(all(abs(rowSums(p$A) - 1) < 1e-12))
expect_error(classes(one), "latent")
# the adjusted residuals, h from the derivatives of each observed cell's
# fitted count (the same run's cells, to 7 digits), each with its row when
# the rows come in another order
adjusted <- c(1.4195133, -1.2920973, -1.3821135, 1.3521839, -0.2951251, 0.1340672,
              0.2548136, -1.1562806, 0.3042553, -0.3323930, -0.2684401, -0.9947223,
              0.5379053, -0.0793186, -0.4088767, 1.3293681)
expect_equal(unname(residuals(two, "adjusted")), adjusted, tolerance = 1e-6)
turned <- tabfit(count ~ X*(A + B + C + D), rc[16:1, ], latent = c(X = 2), seed = 3)
expect_equal(residuals(turned, "adjusted")[as.character(1:16)],
             setNames(adjusted, 1:16), tolerance = 1e-6)

# An incomplete table by omit: quasi-independence of a square table, its
# diagonal left out, is glm's independence on the cells off the diagonal.
sq <- expand.grid(Son = c("s1", "s2", "s3"), Father = c("s1", "s2", "s3"))[2:1]
sq$Freq <- c(50, 12, 7, 15, 40, 11, 5, 14, 30)
q <- tabfit(Freq ~ Father + Son, sq, omit = c("Father=s1,Son=s1", "Father=s2,Son=s2",
                                               "Father=s3,Son=s3"))
gq <- glm(Freq ~ Father + Son, poisson, sq, subset = Father != Son, control = ctl)
expect_equal(coef(q), coef(gq), tolerance = 1e-8)
expect_equal(deviance(q), deviance(gq), tolerance = 1e-8)
expect_identical(df.residual(q), 1L)
expect_identical(length(fitted(q)), 6L)

# Monte Carlo P values: tabfit-compare --data tests/design/data/hec.csv
# --model 'Hair + Eye + Sex' --model 'Hair*Eye + Sex' --model 'Hair*Eye +
# Eye*Sex' --simulate 1000 --seed 7 --format json: the pairs 1/1001 and
# 695/1001, the models' G2 P values 1/1001, 223/1001 and 133/1001, whatever
# the threads.
hec <- as.data.frame(HairEyeColor)
m1 <- tabfit(Freq ~ Hair + Eye + Sex, hec)
m2 <- tabfit(Freq ~ Hair*Eye + Sex, hec)
m3 <- tabfit(Freq ~ Hair*Eye + Eye*Sex, hec)
one_thread <- anova(m1, m2, m3, simulate = 1000, seed = 7, threads = 1)
expect_equal(one_thread[["Pr(MC)"]], c(NA, 1, 695) / 1001, tolerance = 1e-12)
expect_equal(attr(one_thread, "simulated")$G2, c(1, 223, 133) / 1001, tolerance = 1e-12)
expect_identical(anova(m1, m2, m3, simulate = 1000, seed = 7, threads = 3), one_thread)
expect_equal(one_thread[["Pr(>Chi)"]][3], pchisq(deviance(m2) - deviance(m3), 3,
                                                  lower.tail = FALSE), tolerance = 1e-12)
expect_error(anova(one, two, simulate = 10, seed = 1), "latent factors")

# simulate(): tables of the observed total, the same for a seed whatever
# the threads, their mean near the fitted counts (400 tables: within 5
# standard errors of the mean in every cell)
sims <- simulate(m2, nsim = 400, seed = 11, threads = 1)
expect_identical(dim(sims), c(32L, 400L))
expect_true(all(colSums(sims) == sum(hec$Freq)))
expect_identical(simulate(m2, nsim = 400, seed = 11, threads = 4), sims)
expect_false(identical(simulate(m2, nsim = 400, seed = 12, threads = 1), sims))
expect_true(all(abs(rowMeans(sims) - fitted(m2)) <= 5 * sqrt(fitted(m2) / 400)))

# Partly classified counts (a row with B left NA counts cases classified on
# A alone): under independence and missing at random the likelihood parts
# in p_a and p_b, p_a from every case, p_b from the fully classified ones;
# each pattern keeps its own total.
pc <- data.frame(A = c("a1", "a1", "a2", "a2", "a1", "a2"),
                 B = c("b1", "b2", "b1", "b2", NA, NA), Freq = c(20, 30, 15, 35, 10, 25))
mp <- tabfit(Freq ~ A + B, pc)
pa <- c(20 + 30 + 10, 15 + 35 + 25) / 135
pb <- c(20 + 15, 30 + 35) / 100
expect_equal(unname(fitted(mp)), c(100 * as.vector(t(outer(pa, pb))), 35 * pa),
             tolerance = 1e-8)
expect_identical(df.residual(mp), 2L)
expect_equal(deviance(mp), 2 * sum(pc$Freq * log(pc$Freq / fitted(mp))), tolerance = 1e-10)
expect_true(is.finite(anova(tabfit(Freq ~ A, pc), mp, simulate = 50, seed = 1)[["Pr(MC)"]][2]))
# each with its row, the rows in another order
mq <- tabfit(Freq ~ A + B, pc[c(6, 1, 5, 2, 4, 3), ])
expect_equal(fitted(mq)[as.character(1:6)], fitted(mp), tolerance = 1e-10)
# a subset keeps the rows that classify a case on some factors only
ms <- tabfit(Freq ~ A + B, rbind(pc, data.frame(A = "a3", B = "b1", Freq = 4)), subset = A != "a3")
expect_equal(unname(fitted(ms)), unname(fitted(mp)), tolerance = 1e-10)
