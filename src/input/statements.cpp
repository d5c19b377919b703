#include "input/statements.h"

namespace tabfit::input {

void readstatements(JobData&) {}

}  // namespace tabfit::input
