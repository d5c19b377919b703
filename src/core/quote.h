// quoted: a word of the script as a message shows it, between single quotes:
// printable ASCII as it is, a quote or backslash behind a backslash, every
// other byte (control bytes, NUL, bytes above 127) as \xNN. Nothing of the
// script reaches a terminal raw.
#ifndef TABFIT_CORE_QUOTE_H
#define TABFIT_CORE_QUOTE_H

#include <cstddef>
#include <string>

namespace tabfit {

std::string quoted(const char* s, std::size_t n);
inline std::string quoted(const std::string& s) { return quoted(s.data(), s.size()); }

// The same without the quotes, for text that may hold a word of the script.
std::string escaped(const std::string& s);

// A message line as it goes to standard error: printable ASCII as it is,
// every other byte as \xNN, so that nothing reaches a terminal raw and a
// line end never splits the line (text quoted already passes unchanged).
std::string printable(const std::string& line);

}  // namespace tabfit

#endif
