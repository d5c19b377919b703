/*
 * Each text is scanned character by character before any conversion, so strtod gets nothing but a
 * plain decimal number and its wider grammar (leading blanks, hexadecimal, inf) never matters.
 */
#include "design/numbers.h"

#include <cmath>
#include <cstdlib>

#include "core/quote.h"

namespace tabfit::design {

namespace {

bool digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

bool read_real(const std::string& text, double& value) {
  std::string plain;  // with the exponent letter as e, for strtod
  std::size_t k = 0;
  const std::size_t n = text.size();
  if (k < n && (text[k] == '+' || text[k] == '-')) plain += text[k++];
  std::size_t digits = 0;
  while (k < n && digit(text[k])) plain += text[k++], ++digits;
  if (k < n && text[k] == '.') {
    plain += text[k++];
    while (k < n && digit(text[k])) plain += text[k++], ++digits;
  }
  // Refuses a lone sign or point; "5." and ".5" have a digit on one side and pass.
  if (digits == 0) return false;
  if (k < n && (text[k] == 'e' || text[k] == 'E' || text[k] == 'd' || text[k] == 'D')) {
    plain += 'e';
    ++k;
    if (k < n && (text[k] == '+' || text[k] == '-')) plain += text[k++];
    std::size_t exponent = 0;
    while (k < n && digit(text[k])) plain += text[k++], ++exponent;
    if (exponent == 0) return false;
  }
  if (k != n) return false;
  value = std::strtod(plain.c_str(), nullptr);
  // "1e999" becomes infinity and gives false, though value has been overwritten by then.
  return std::isfinite(value);
}

bool read_whole(const std::string& text, long most, long& value) {
  if (text.empty()) return false;
  value = 0;
  for (char ch : text) {
    if (!digit(ch)) return false;
    value = value * 10 + (ch - '0');
    // Tested after each digit, so a long text stops early: with most 1000, "10000" fails at its
    // fifth digit and value stays below ten times most plus ten.
    if (value > most) return false;
  }
  return true;
}

bool read_whole_option(const std::string& name, const std::string& text, long least, long most,
                       long& value, std::string& message) {
  if (read_whole(text, most, value) && value >= least) return true;
  message = name + " " + tabfit::quoted(text) + ": expected a whole number from " +
            std::to_string(least) + " to " + std::to_string(most);
  return false;
}

}  // namespace tabfit::design
