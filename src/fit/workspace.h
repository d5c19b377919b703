// The working storage of one fit by EM, starting values and scoring, owned by
// the caller and passed to each routine: the job driver holds one for the main
// fit and the bootstrap's refits.
#ifndef TABFIT_FIT_WORKSPACE_H
#define TABFIT_FIT_WORKSPACE_H

#include "fit/emfit.h"
#include "fit/scorefit_work.h"
#include "fit/startpar.h"

namespace tabfit::fit {

struct FitWork {
  EmWork em;
  GivensWork givens;
  ScoreWork score;
};

}  // namespace tabfit::fit

#endif
