// The wording of command-line errors, one for the three commands.
//   option_error: an error as CLI11 words it, in the words of this project's
//   programs: "--data needs a value", "--data is given more than once". Text
//   of another form is returned as it is.
//   unknown_option: an argument that names no option of a command (the
//   commands parse with allow_extras and look at what is left):
//   "unknown option --weights; see --help", and when a known option is near,
//   "unknown option --modle (did you mean --model?); see --help".
#ifndef TABFIT_CORE_OPTIONERROR_H
#define TABFIT_CORE_OPTIONERROR_H

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tabfit {

std::string option_error(const std::string& what);

// Whether an argument that no option took is written as an option: a dash
// and more ("-" alone is a file, standard input).
bool names_option(const std::string& word);

// The long names of app's options ("--data"), in the order they were added.
std::vector<std::string> option_names(const CLI::App& app);

// The name of names nearest the option typed, compared without their dashes
// and the typed word's "=VALUE": one within an edit distance (a letter
// added, left out, changed, or two side by side swapped) of 0 for a name
// typed in one or two letters, 1 for three to five and 2 for more, or one
// that begins with three or more letters typed; of several, the nearest, the
// first of names on a tie. Empty when none is near.
std::string nearest_option(const std::string& word, const std::vector<std::string>& names);

// The one line for word, an unknown option, with the nearest of names. The
// option as typed up to any '=', between quotes as core/quote.h quotes it
// when it holds anything but printable ASCII (a space, a quote or a
// backslash too), so that nothing of it reaches a terminal raw.
std::string unknown_option(const std::string& word, const std::vector<std::string>& names);

}  // namespace tabfit

#endif
