// Every public header together, then std::min, std::max and std::abs: fails to
// compile if libf2c's min, max or abs macros leak out of the record layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "boot/bootstrap.h"
#include "boot/random.h"
#include "core/jobdata.h"
#include "core/limits.h"
#include "core/status.h"
#include "driver/faults.h"
#include "driver/runjob.h"
#include "driver/trace.h"
#include "driver/workspace.h"
#include "fit/emfit.h"
#include "fit/epsilon.h"
#include "fit/ginv.h"
#include "fit/ipfsweep.h"
#include "fit/lanes.h"
#include "fit/scorefit.h"
#include "fit/scorefit_stages.h"
#include "fit/scorefit_work.h"
#include "fit/startpar.h"
#include "fit/svd.h"
#include "fit/trace.h"
#include "fit/workspace.h"
#include "input/statements.h"
#include "input/summary.h"
#include "input/words.h"
#include "io/fields.h"
#include "io/input.h"
#include "io/record.h"
#include "report/collapse.h"
#include "report/covreport.h"
#include "report/gof.h"
#include "report/oddsprop.h"
#include "report/params.h"
#include "report/tables.h"
#include "stats/collapse.h"
#include "stats/gof.h"
#include "stats/probability.h"

TEST(Headers, NoMacroLeaks) {
  EXPECT_EQ(std::min(3, 4), 3);
  EXPECT_EQ(std::max(3, 4), 4);
  EXPECT_EQ(std::abs(-2), 2);
}
