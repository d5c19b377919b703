#include "fit/lp.h"

#include <glpk.h>

#include <cmath>
#include <csetjmp>
#include <new>

namespace tabfit::fit {

namespace {

// GLPK's error hook: back to the setjmp of run(), past GLPK's own frames
// alone (they hold no C++ objects).
void on_error(void* info) { std::longjmp(*static_cast<std::jmp_buf*>(info), 1); }

// GLPK's arrays of the coefficients, from 1 (their element 0 unused).
struct Triplets {
  std::vector<int> ia, ja;
  std::vector<double> ar;
};

bool optimal(glp_prob* p, int ret) { return ret == 0 && glp_get_status(p) == GLP_OPT; }

// The programs, within GLPK's storage for this thread, freed at the end
// whichever way it ends; false when GLPK's error hook ended it. Every C++
// object it writes to is made before the setjmp, and nothing it holds is
// read after a return through it.
bool run(const LinearProgram& lp, const Triplets& t, bool exact,
         const std::vector<SingleObjective>& further, std::vector<LpSolution>& out) {
  std::jmp_buf jump;
  if (setjmp(jump) != 0) {
    glp_free_env();
    return false;
  }
  glp_error_hook(on_error, &jump);
  glp_term_out(GLP_OFF);
  glp_prob* p = glp_create_prob();
  glp_set_obj_dir(p, GLP_MAX);
  const int m = lp.rows(), n = lp.variables();
  if (m > 0) glp_add_rows(p, m);
  if (n > 0) glp_add_cols(p, n);
  for (int i = 0; i < m; ++i) glp_set_row_bnds(p, i + 1, lp.at_most[i] ? GLP_UP : GLP_FX, 0.0, 0.0);
  for (int j = 0; j < n; ++j) {
    const double lo = lp.lower[j], hi = lp.upper[j];
    const bool has_lo = std::isfinite(lo), has_hi = std::isfinite(hi);
    const int kind = has_lo && has_hi ? (lo == hi ? GLP_FX : GLP_DB)
                     : has_lo         ? GLP_LO
                     : has_hi         ? GLP_UP
                                      : GLP_FR;
    glp_set_col_bnds(p, j + 1, kind, has_lo ? lo : 0.0, has_hi ? hi : 0.0);
    glp_set_obj_coef(p, j + 1, lp.objective[j]);
  }
  const int ne = static_cast<int>(t.ar.size()) - 1;
  if (ne > 0) glp_load_matrix(p, ne, t.ia.data(), t.ja.data(), t.ar.data());
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_scale_prob(p, GLP_SF_AUTO);
  glp_adv_basis(p, 0);
  bool ok = optimal(p, glp_simplex(p, &parm));
  if (ok && exact) ok = optimal(p, glp_exact(p, &parm));
  LpSolution& first = out[0];
  first.solved = ok;
  if (ok) {
    first.objective = glp_get_obj_val(p);
    for (int j = 0; j < n; ++j)
      first.values[static_cast<std::size_t>(j)] = glp_get_col_prim(p, j + 1);
  }
  for (std::size_t k = 0; k < further.size(); ++k) {
    for (int j = 0; j < n; ++j) glp_set_obj_coef(p, j + 1, 0.0);
    glp_set_obj_coef(p, further[k].variable + 1, further[k].coefficient);
    LpSolution& s = out[k + 1];
    s.solved = optimal(p, glp_simplex(p, &parm));
    if (s.solved) s.objective = glp_get_obj_val(p);
  }
  glp_delete_prob(p);
  glp_free_env();
  return true;
}

}  // namespace

std::vector<LpSolution> solve_lp(const LinearProgram& lp, bool exact,
                                 const std::vector<SingleObjective>& further) {
  Triplets t;
  const std::size_t ne = lp.value.size();
  t.ia.resize(ne + 1);
  t.ja.resize(ne + 1);
  t.ar.resize(ne + 1);
  for (std::size_t k = 0; k < ne; ++k) {
    t.ia[k + 1] = lp.row[k] + 1;
    t.ja[k + 1] = lp.column[k] + 1;
    t.ar[k + 1] = lp.value[k];
  }
  std::vector<LpSolution> out(further.size() + 1);
  out[0].values.assign(static_cast<std::size_t>(lp.variables()), 0.0);
  if (!run(lp, t, exact, further, out)) throw std::bad_alloc();
  return out;
}

}  // namespace tabfit::fit
