#include "fit/scorefit.h"

namespace tabfit::fit {

void scorefit(const double*, int, int, const int*, int, const double*, double*, double*, double*,
              double*, int& rank, double, int&, int, ScoreResult& result) {
  rank = 0;
  result = ScoreResult{};
}
void mmul(double*, const double*, const double*, int, int, int) {}
void mlin(double*, const double*, const double*, int, int, double, double) {}

}  // namespace tabfit::fit
