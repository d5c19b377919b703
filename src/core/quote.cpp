#include "core/quote.h"

namespace tabfit {

std::string escaped(const std::string& s) {
  const std::string q = quoted(s);
  return q.substr(1, q.size() - 2);
}

std::string quoted(const char* s, std::size_t n) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char ch = static_cast<unsigned char>(s[k]);
    if (ch == '\'' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch >= 0x20 && ch < 0x7f) {
      out += static_cast<char>(ch);
    } else {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    }
  }
  return out + "'";
}

}  // namespace tabfit
