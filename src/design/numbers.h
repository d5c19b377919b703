// Numbers typed by the user (a count of the CSV, --conv, --boot, --seed, the
// iterations of --fit hybrid=N), read as tabfit reads the words of its
// statements: the whole text one number, no hexadecimal, no inf or nan, no
// trailing characters; a NUL is a character like any other.
#ifndef TABFIT_DESIGN_NUMBERS_H
#define TABFIT_DESIGN_NUMBERS_H

#include <string>

namespace tabfit::design {

// A decimal number: an optional sign, digits with an optional point (at least
// one digit), an optional exponent of e, E, d or D with an optional sign and
// digits. false for anything else, or a value beyond the double range.
bool read_real(const std::string& text, double& value);

// Decimal digits alone, at most most (no sign, no blanks).
bool read_whole(const std::string& text, long most, long& value);

// The value of the option name (say "--seed") given as text, read by
// read_whole, from least to most; otherwise false, and message says
// "--seed '1e3': expected a whole number from 1 to 2147483647" (the text
// quoted as core/quote.h quotes it). The one wording of every whole-number
// option of tabfit-design and tabfit-compare.
bool read_whole_option(const std::string& name, const std::string& text, long least, long most,
                       long& value, std::string& message);

}  // namespace tabfit::design

#endif
