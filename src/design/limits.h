// The sizes tabfit accepts, as tabfit-design checks them before it writes a
// job. tabfit-design does not link tabfit, so it keeps its own copy.
#ifndef TABFIT_DESIGN_LIMITS_H
#define TABFIT_DESIGN_LIMITS_H

namespace tabfit::design {

constexpr int kMaxCells = 100;              // rows of the design, counts of the data statement
constexpr int kMaxParameters = 100;         // columns of the design
constexpr int kMaxStartedParameters = 99;   // columns when tabfit computes starting values
constexpr long kMaxTableCells = 100000;     // cells of the complete table, before leaving any out
constexpr long kMaxModelColumns = 10000;    // columns before dependent ones are left out
constexpr int kMaxCollapsed = 100;          // cells of the collapsed table
constexpr int kMaxBoot = 1000;              // bootstrap samples
constexpr int kWordLength = 10;             // a word of a statement line, a label
constexpr int kStatementColumns = 72;       // tabfit reads the words of columns 1 to 72
constexpr double kMaxTotal = 2147483647.0;  // the total of the counts

}  // namespace tabfit::design

#endif
