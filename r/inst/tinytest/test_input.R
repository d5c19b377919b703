# The table as R holds it: a data frame, a table, an xtabs object; and bad
# input, which is an R error carrying tabfit-compare's message (the CSV's
# "file line N" being the data's "row N"), never an end of R.
library(tabfit)
ucb_frame <- as.data.frame(UCBAdmissions)
from_frame <- tabfit(Freq ~ Admit*Gender + Dept, ucb_frame)
from_table <- tabfit(Freq ~ Admit*Gender + Dept, UCBAdmissions)
expect_equal(coef(from_table), coef(from_frame), tolerance = 1e-12)
expect_equal(fitted(from_table), fitted(from_frame), tolerance = 1e-12)
x <- xtabs(Freq ~ Gender + Admit, ucb_frame)
expect_inherits(x, "xtabs")
from_xtabs <- tabfit(Freq ~ Gender + Admit, x)
# independence in a two-way table: fitted counts row total x column total / n
expect_equal(unname(fitted(from_xtabs)),
             as.vector(outer(rowSums(x), colSums(x)) / sum(x)), tolerance = 1e-10)
# rows in any order: the figures follow each row
shuffled <- ucb_frame[c(24:13, 1:12), ]
m <- tabfit(Freq ~ Admit*Gender + Dept, shuffled)
expect_equal(fitted(m)[rownames(ucb_frame)], fitted(from_frame), tolerance = 1e-10)
expect_equal(deviance(m), deviance(from_frame), tolerance = 1e-10)

# bad input: tabfit-compare's words (its messages for the same table as CSV,
# tabfit-compare --data t.csv --model ..., read off once)
t4 <- data.frame(A = c("a1", "a1", "a2", "a2"), B = c("b1", "b2", "b1", "b2"),
                 Freq = c(3, 1, 4, 5))
bad <- t4
bad$Freq[2] <- -1
expect_error(tabfit(Freq ~ A + B, bad),
             "bad row 2: count '-1' in column Freq is not a non-negative number", fixed = TRUE)
twice <- rbind(t4, t4[1, ])
expect_error(tabfit(Freq ~ A + B, twice),
             "twice row 5: the cell A=a1, B=b1 is already on row 1", fixed = TRUE)
expect_error(tabfit(Freq ~ A + B, t4[-4, ]),
             "no row for the cell A=a2, B=b2 (a count of 0 needs its row too", fixed = TRUE)
expect_error(tabfit(Freq ~ A + C, t4), "no factor 'C' (the factors are A, B)", fixed = TRUE)
expect_error(tabfit(Freq ~ A + lin(A, B), t4), "lin() takes one factor", fixed = TRUE)
expect_error(tabfit(Freq ~ A * B, t4, latent = c(A = 2)),
             "--latent A: the name of another factor", fixed = TRUE)
expect_error(tabfit(Freq ~ A + B, t4, omit = "C=c1"),
             "--omit 'C=c1': no factor 'C' (the factors are A, B)", fixed = TRUE)
na_count <- t4
na_count$Freq[3] <- NA
expect_error(tabfit(Freq ~ A + B, na_count), "count 'NA' in column Freq", fixed = TRUE)
expect_error(tabfit(Freq ~ A + B, t4[0, ]), "no rows", fixed = TRUE)
expect_error(tabfit(Freq ~ A + B, 3), "a data frame of counts, a table or an xtabs object")
expect_error(tabfit(~ A + B, t4), "the counts on its left")
expect_error(tabfit(Count ~ A + B, t4), "no column 'Count' for the counts", fixed = TRUE)
# a table too large for the engine (200^3 cells, beyond tabfit-compare's
# 4194304) is refused before anything is built for its cells
wide <- data.frame(A = factor(1:3, levels = 1:200), B = factor(1:3, levels = 1:200),
                   C = factor(1:3, levels = 1:200), Freq = c(1, 2, 3))
expect_error(tabfit(Freq ~ A + B + C, wide), "more than 4194304 cells")

expect_error(anova(from_frame, from_table, simulate = 10, seed = 0), "seed: a whole number")
expect_error(simulate(from_frame, 2, seed = 2^31), "seed: a whole number")
expect_error(tabfit(Freq ~ A + B, t4, threads = 0), "threads: a whole number")

# after every refusal above, the session fits on as before
expect_equal(coef(tabfit(Freq ~ Admit*Gender + Dept, ucb_frame)), coef(from_frame),
             tolerance = 1e-12)
