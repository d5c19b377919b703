// The word splitter and the conversion of words into numbers.
#include "input/words.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tabfit::input {
namespace {

// A 128-column statement line holding text, blank-padded.
struct LineBuf {
  // Exactly one statement line with no terminating null, so whatever reads it must stop by column
  // count.
  char line[io::kLineLength];
  explicit LineBuf(const std::string& text) {
    std::memset(line, ' ', sizeof line);
    // Text shorter than the line leaves the blanks set above in place, and longer text is cut at
    // the line's end.
    std::memcpy(line, text.data(), std::min(text.size(), sizeof line));
  }
};

// Returns all the words asked for, each at its full length with trailing blanks, so that callers
// can check the unfilled ones too. wanted may not exceed kMaxWords, the size of the local array.
std::vector<std::string> split(const std::string& text, int wanted, int* count = nullptr) {
  LineBuf buf(text);
  Word words[kMaxWords];
  std::memset(words, 'x', sizeof words);  // the splitter must blank what it was asked for
  // n goes in as the number of words wanted and comes back as the number found.
  int n = wanted;
  splitwords(buf.line, n, words);
  if (count != nullptr) *count = n;
  std::vector<std::string> out;
  // Runs to wanted, not to n: words past the last one found must come back blank, not as the x's
  // set above.
  for (int w = 0; w < wanted; ++w) out.emplace_back(words[w], kWordLength);
  return out;
}

// s may have at most kWordLength characters; a longer one would wrap the unsigned subtraction
// round to a huge count.
std::string pad(const std::string& s) { return s + std::string(kWordLength - s.size(), ' '); }

struct SplitCase {
  const char* what;
  std::string line;
  int wanted;
  std::vector<std::string> words;  // the words found, unpadded
};

TEST(SplitWords, Cases) {
  // The 69 blanks put a, b and c in columns 70, 71 and 72, so d, e and f fall beyond the last
  // column read.
  const std::string col70 = std::string(69, ' ') + "abcdef";  // a word in columns 70 to 75
  const std::vector<SplitCase> cases = {
      {"blank line", "", 10, {}},
      {"model 4 3", "model 4 3", 10, {"model", "4", "3"}},
      {"maximum of 2", "model 4 3", 2, {"model", "4"}},
      {"several blanks and leading blanks", "   da    6  ", 10, {"da", "6"}},
      {"13 letters cut to 10", "abcdefghijklm next", 10, {"abcdefghij", "next"}},
      {"word cut at column 72", col70, 10, {"abc"}},
      {"columns 73 on never count", std::string(72, ' ') + "data 4", 10, {}},
      {"lone colon", "a b c :", 10, {"a", "b", "c", ":"}},
      {"a tab separates as a blank does; comma and equals are word characters",
       "x\ty a,b\t\tprint=1",
       10,
       {"x", "y", "a,b", "print=1"}},
      {"no separator but the blank", "!note", 10, {"!note"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int count = -1;
    auto words = split(c.line, c.wanted, &count);
    // Stops the case here on a mismatch, because the loop below indexes c.words by count.
    ASSERT_EQ(count, static_cast<int>(c.words.size()));
    for (int w = 0; w < c.wanted; ++w) {
      const std::string expected = w < count ? pad(c.words[w]) : pad("");
      EXPECT_EQ(words[w], expected) << "word " << w + 1;
    }
  }
}

TEST(SplitWords, ZeroWantedFindsNothing) {
  int count = -1;
  split("a b c", 0, &count);
  EXPECT_EQ(count, 0);
}

// Fills w in place without a terminator and returns it, so the call can stand as an argument. s
// must fit in kWordLength characters.
Word& make_word(Word& w, const std::string& s) {
  std::memset(w, ' ', kWordLength);
  std::memcpy(w, s.data(), s.size());
  return w;
}

TEST(WordConversion, Integers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // A blank word counts as zero. A comma or slash ends the number, so "4,3" gives 4, while a
  // decimal point is refused even in "2.0". The ten digits of the last case fill the word, leaving
  // no separator after them.
  const Case cases[] = {{"", true, 0},
                        {"12", true, 12},
                        {"-1", true, -1},
                        {"+2", true, 2},
                        {"4,3", true, 4},
                        {"abc", false, 0},
                        {"2.0", false, 0},
                        {"2.5", false, 0},
                        {"1e-4", false, 0},
                        // the value must end at a separator: trailing text is no number
                        {"5x", false, 0},
                        {"12ab", false, 0},
                        {"0x10", false, 0},
                        {"5/", true, 5},
                        {"1234567890", true, 1234567890}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Word w;
    // No case expects -99, so a conversion that reports success without storing a value fails the
    // comparison.
    int v = -99;
    EXPECT_EQ(wordtoint(make_word(w, c.text), v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(WordConversion, Reals) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Points and exponents are accepted here, unlike for integers, but a second point or a
  // hexadecimal prefix is still refused.
  const Case cases[] = {{"", true, 0.0},       {"0.1", true, 0.1},    {"5", true, 5.0},
                        {"-3", true, -3.0},    {"1e-4", true, 1e-4},  {"2.5e1", true, 25.0},
                        {"x", false, 0.0},     {"1e-3x", false, 0.0}, {"0x10", false, 0.0},
                        {"5.5.5", false, 0.0}, {"4,3", true, 4.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Word w;
    double v = -99;
    EXPECT_EQ(wordtoreal(make_word(w, c.text), v), c.ok);
    // After a refusal the content of v is left unchecked; the 0.0 in those rows is only a filler.
    if (c.ok) {
      EXPECT_EQ(v, c.value);  // 0.1 is the double nearest to 0.1, not a float
    }
  }
}

}  // namespace
}  // namespace tabfit::input
