#!/bin/sh
# Writes the example jobs that tabfit-design makes (run from the project directory
# after a build); each job names its command in its first comment lines.
set -e
D=build/tabfit-design
$D --data examples/haireye.csv --model 'hair + eye' --coding effect \
 --comment 'Hair and eye colour of 592 statistics students: Snee (1974), The American Statistician 28, 109-112 (R'"'"'s HairEyeColor, summed over sex). Independence of hair and eye colour, effect coding. Published: Pearson X2 = 138.29 on 9 df.' > examples/haireye_indep.tab
$D --data examples/drugs.csv --model 'A*C + A*M + C*M' --reference A=no,C=no,M=no --output cov \
 --comment 'Alcohol (A), cigarette (C) and marijuana (M) use of 2276 high school seniors in Dayton, Ohio: Agresti (2002), Categorical Data Analysis, 2nd ed., Table 8.3. Model (AC, AM, CM), no three-factor interaction; dummy coding with no as the reference, so exp(Par) of the two-factor terms are the conditional odds ratios (published 7.8, 19.8 and 17.3; G2 = 0.37 on 1 df).' > examples/drugs_homog.tab
$D --data examples/mobility.csv --model 'origin + destination' --omit-diagonal origin,destination \
 --comment 'Occupational status of fathers (origin, rows) and sons (destination, columns), 8 categories: Goodman (1979), J. Am. Stat. Assoc. 74, 537-552 (R'"'"'s occupationalStatus). Quasi-independence: origin and destination are independent off the main diagonal. The 8 diagonal cells are left out of the table altogether, so they take no part and df = 56 - 15 = 41. Dummy coding, category 1 the reference of both factors.' > examples/mobility_quasi.tab
$D --data examples/berkeley.csv --model 'Admit + Dept + Gender + Admit:Dept + Gender:Dept + Admit:Gender' \
 --collapse Gender,Admit --odds-ratio Male:Admitted,Male:Rejected,Female:Admitted,Female:Rejected --prop Male:Admitted,Male:Rejected --boot 200 \
 --comment 'Graduate admissions at UC Berkeley, fall 1973, six largest departments (A-F): Bickel, Hammel and O'"'"'Connell (1975), Science 187, 398-404 (R'"'"'s UCBAdmissions). Model [AD][AG][GD]: homogeneous association, dummy coding. exp(Par) of the Admit:Gender column is the common odds ratio of rejection, women against men, within departments. The collapse statement sums the fitted table over the departments: the model holds the admission-by-gender margin, so this is the observed margin, whose odds ratio 1.84 favours men (Simpson'"'"'s paradox). prop is the admission rate of men. 200 bootstrap samples give standard errors and limits of both.' > examples/berkeley_boot.tab
