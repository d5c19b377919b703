// Words of a statement line: fields of columns 1 to 72 separated by blanks or
// tabs, each kept as 10 characters, blank-padded (a longer word is cut, its
// rest dropped).
//   splitwords: nwords in: the most words wanted (more than kMaxWords are taken
//   as kMaxWords; a line holds at most 36); out: the number found. words
//   1..(the number wanted) are blank except those found.
//   wordtoint / wordtoreal: a blank word is 0; otherwise the word is read as one
//   list-directed item ("4,3" gives 4). false when it is not a number of the
//   wanted kind.
#ifndef TABFIT_INPUT_WORDS_H
#define TABFIT_INPUT_WORDS_H

#include "io/input.h"

namespace tabfit::input {

constexpr int kWordLength = 10;
constexpr int kWordColumns = 72;
constexpr int kMaxWords = 100;

using Word = char[kWordLength];

void splitwords(const char (&line)[io::kLineLength], int& nwords, Word* words);
bool wordtoint(const Word& word, int& value);
bool wordtoreal(const Word& word, double& value);

}  // namespace tabfit::input

#endif
