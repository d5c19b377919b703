/*
 * Cuts columns 1 to 72 of a statement line into unterminated 10-character words; the converters
 * pass a word that is not blank to the list-directed field readers.
 */
#include "input/words.h"

#include <cstring>

namespace tabfit::input {

namespace {

// A tab separates words as a blank does.
bool blank(char ch) { return ch == ' ' || ch == '\t'; }

}  // namespace

void splitwords(const char (&line)[io::kLineLength], int& nwords, Word* words) {
  // A negative request runs neither loop and gives nwords = 0.
  const int wanted = nwords < kMaxWords ? nwords : kMaxWords;
  for (int w = 0; w < wanted; ++w) std::memset(words[w], ' ', kWordLength);
  int found = 0;
  int col = 0;  // 0-based column; words stand in columns 0..71
  while (col < kWordColumns && found < wanted) {
    if (blank(line[col])) {
      ++col;
      continue;
    }
    const int first = col;
    while (col < kWordColumns && !blank(line[col])) ++col;
    // col is already past the whole word, so a 12-character word gives its first 10 and the other
    // 2 start no new word.
    const int len = col - first;
    std::memcpy(words[found], line + first,
                static_cast<std::size_t>(len < kWordLength ? len : kWordLength));
    ++found;
    ++col;  // past the blank that ended the word
  }
  nwords = found;
}

namespace {

bool is_blank(const Word& word) {
  for (char ch : word) {
    if (ch != ' ') return false;
  }
  return true;
}

}  // namespace

bool wordtoint(const Word& word, int& value) {
  // A list read of a blank field would meet its end and fail, so zero is set here.
  if (is_blank(word)) {
    value = 0;
    return true;
  }
  return io::read_int_field(word, kWordLength, value);
}

bool wordtoreal(const Word& word, double& value) {
  if (is_blank(word)) {
    value = 0.0;
    return true;
  }
  return io::read_real_field(word, kWordLength, value);
}

}  // namespace tabfit::input
