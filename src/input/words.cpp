#include "input/words.h"

namespace tabfit::input {

void splitwords(const char (&)[io::kLineLength], int& nwords, Word*) { nwords = 0; }
bool wordtoint(const Word&, int& value) { value = 0; return true; }
bool wordtoreal(const Word&, double& value) { value = 0; return true; }

}  // namespace tabfit::input
