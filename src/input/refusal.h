// The records of a refused statement: a value out of range, named with the
// statement's first word (ten columns) and what is wrong with it.
#ifndef TABFIT_INPUT_REFUSAL_H
#define TABFIT_INPUT_REFUSAL_H

#include <string>

namespace tabfit::input {

// word: the statement's first word, padded or cut to ten columns.
void print_refusal(const std::string& word, const std::string& what);

}  // namespace tabfit::input

#endif
