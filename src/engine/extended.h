// fit_extended: the extended maximum-likelihood fit of a complete table:
// the cells of the face (fit/face.h) fitted as zero exactly, the model
// fitted to the others straight to the maximum (fit/directfit.h) on its
// design restricted to them, where Newton's method converges in a handful
// of passes instead of creeping toward estimates that do not exist.
//
// The face is the design's and the zero counts' alone: an offset (the
// problem's, the log of each cell's exposure) moves no cell onto it or off
// it, and the fit off the face takes the offsets of the cells it keeps.
//
// Its rank is the rank of the design over the cells off the face, its df
// those cells less that rank; its statistics are over every cell off the
// face, however small its fitted count. A parameter (a column) is estimable when the
// cells off the face identify it: when its column is not a combination of
// the other columns there, so that every sequence of parameters whose fit
// tends to the extended one has it tend to the same value. The others have
// no estimate; where every direction of the face moves one the same way,
// it runs to +inf or -inf.
#ifndef TABFIT_ENGINE_EXTENDED_H
#define TABFIT_ENGINE_EXTENDED_H

#include <vector>

#include "core/fitresult.h"
#include "core/jobdata.h"
#include "engine/tablefit.h"

namespace tabfit::engine {

// A coefficient of a column on the others off the face is taken for 0 when
// its part of the combination is at most this fraction of the column's
// length (whole-number designs give exact ones far below it).
constexpr double kIdentifiedTol = 1e-6;

struct ExtendedFit {
  // Over every cell, those of the face fitted as 0; the estimates 0 and
  // their covariance NaN in the columns the cells off the face leave
  // dependent (in column order); rank and df those of the cells off the face.
  FitResult fit;
  std::vector<char> face;  // each cell: fitted as zero (empty: none is)
  int face_cells = 0;
  std::vector<char> kept;  // the columns independent over the cells off the face
  // false: the face was not found (the linear program gave up, or the table
  // was too large for it: fit/face.h); the face is then the cells known
  // beforehand alone, and the fit plain over the others
  bool face_found = true;
  bool face_too_large = false;
  std::vector<char> estimable;         // each column
  std::vector<signed char> direction;  // each column not estimable: +1, -1, or 0
};

// figures: find which parameters are estimable and where the others run (a
// linear program; refits need neither). like: null, or an extended fit of
// the same design to a table whose face's cells are zero in this one too (the
// observed table of a simulated one), whose face is then part of this one's
// and whose columns off the face serve this one's when the faces are the same.
ExtendedFit fit_extended(const TableProblem& problem, bool figures,
                         const ExtendedFit* like = nullptr);

// The two figures of the extended fit of a job script's fit: the cells fitted
// as zero and the df with them counted out. A complete table (every cell
// observed on its own): the face's cells, and the cells off it less the
// rank of the design there; an incomplete one, or a complete one whose face
// was not found (fit/face.h): the cells the fit puts at or below the zero
// tolerance, and df less those cells (at least 0).
struct JobFace {
  int cells_fitted_zero = 0;
  int df_extended = 0;
};
JobFace job_face(const JobData& job, const FitResult& fit, int threads = 1);

}  // namespace tabfit::engine

#endif
