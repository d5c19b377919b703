// lp: the linear programs of the face of a table, solved by GLPK's simplex
// method and, where asked, confirmed by its exact (rational) simplex from the
// basis the first one found. A program here has only right-hand sides of 0:
// each row is a sum of coefficients times variables that is held at 0 or at
// most 0; each variable is free or bounded.
//
// GLPK ends a program whose storage cannot be had through its error hook,
// which would abort; here the hook returns to solve_lp, which frees what
// GLPK held and throws std::bad_alloc. Each thread has its own GLPK storage,
// so programs may be solved on several threads at once.
#ifndef TABFIT_FIT_LP_H
#define TABFIT_FIT_LP_H

#include <vector>

namespace tabfit::fit {

struct LinearProgram {
  // Each row: 0 = held at 0, 1 = at most 0.
  std::vector<char> at_most;
  // Each variable's bounds (-inf / inf for none) and its coefficient in the
  // objective, which is maximized.
  std::vector<double> lower, upper, objective;
  // The coefficients, as (row, variable, value), from 0.
  std::vector<int> row, column;
  std::vector<double> value;

  int rows() const { return static_cast<int>(at_most.size()); }
  int variables() const { return static_cast<int>(lower.size()); }
  void add(int r, int v, double x) {
    row.push_back(r);
    column.push_back(v);
    value.push_back(x);
  }
};

struct LpSolution {
  bool solved = false;         // an optimal solution was found (false: GLPK gave up)
  double objective = 0.0;      // its value
  std::vector<double> values;  // of every variable
};

// A further objective: coefficient times one variable.
struct SingleObjective {
  int variable;
  double coefficient;
};

// Maximizes lp.objective and then each further objective in turn, each from
// the basis the one before left; exact: the first solution confirmed by the
// exact simplex. One solution for each objective (the first with the values
// of the variables, the others with their objective alone).
// std::bad_alloc when the storage cannot be had.
std::vector<LpSolution> solve_lp(const LinearProgram& lp, bool exact,
                                 const std::vector<SingleObjective>& further = {});

}  // namespace tabfit::fit

#endif
