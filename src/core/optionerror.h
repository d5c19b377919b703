// A command-line error as CLI11 words it, in the words of this project's
// programs: "--data needs a value", "--data is given more than once",
// "unknown option --x", "unexpected argument 'x'". Text of another form is
// returned as it is.
#ifndef TABFIT_CORE_OPTIONERROR_H
#define TABFIT_CORE_OPTIONERROR_H

#include <string>

namespace tabfit {

std::string option_error(const std::string& what);

}  // namespace tabfit

#endif
