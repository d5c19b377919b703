// Writes the job script: comment lines that document the job (the command,
// the factors and levels, the cells in order, the cells left out, the
// formula, the coding, the columns), then the model, labels and data
// statements and the option statements.
#ifndef TABFIT_DESIGN_SCRIPT_H
#define TABFIT_DESIGN_SCRIPT_H

#include <ostream>
#include <string>
#include <vector>

#include "design/job.h"

namespace tabfit::design {

void write_script(const Job& job, std::ostream& out);

// The arguments as one shell command line, quoted where the shell needs it;
// an argument that holds a control byte as $'...' with the byte as \xNN.
std::string shell_command(const std::vector<std::string>& args);

// Text as a comment line of the script may hold it: control bytes (a line
// end among them) and DEL as \xNN, everything else as it is.
std::string comment_text(const std::string& text);

// A count as the data statement gives it, or a value of the design as the
// model statement does: a whole number below 1e15 in digits, any other the
// shortest text that reads back as the same double.
std::string count_text(double count);

}  // namespace tabfit::design

#endif
