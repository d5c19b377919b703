// Input that tabfit-design cannot turn into a job: the message says what is
// wrong and where, and the program prints it as its one line on standard
// error before it exits with status 2.
#ifndef TABFIT_DESIGN_ERROR_H
#define TABFIT_DESIGN_ERROR_H

#include <string>

namespace tabfit::design {

struct DesignError {
  std::string message;
};

}  // namespace tabfit::design

#endif
