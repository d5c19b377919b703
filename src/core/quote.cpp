/*
 * Rewrites bytes one at a time as printable ASCII for messages; escaped is built on quoted, while
 * printable shares the hex form but leaves quotes and backslashes alone.
 */
#include "core/quote.h"

namespace tabfit {

namespace {

// Byte ch as \xNN.
void put_hex(std::string& out, unsigned char ch) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  // Byte 0x0a gives \x0a: the high four bits pick '0', the low four 'a'.
  out += kHex[ch >> 4];
  out += kHex[ch & 15];
}

bool printable_ascii(unsigned char ch) { return ch >= 0x20 && ch < 0x7f; }

}  // namespace

std::string escaped(const std::string& s) {
  const std::string q = quoted(s);
  // quoted returns at least its two quotes, so the length cannot wrap below zero.
  return q.substr(1, q.size() - 2);
}

std::string quoted(const char* s, std::size_t n) {
  std::string out = "'";
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char ch = static_cast<unsigned char>(s[k]);
    if (ch == '\'' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (printable_ascii(ch)) {
      out += static_cast<char>(ch);
    } else {
      put_hex(out, ch);
    }
  }
  return out + "'";
}

std::string printable(const std::string& line) {
  std::string out;
  for (unsigned char ch : line) {
    if (printable_ascii(ch)) {
      out += static_cast<char>(ch);
    } else {
      put_hex(out, ch);
    }
  }
  return out;
}

}  // namespace tabfit
