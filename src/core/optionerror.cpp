#include "core/optionerror.h"

#include "core/quote.h"

namespace tabfit {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string option_error(const std::string& what) {
  // "The following argument was not expected: -x" (or arguments were): the first
  for (const char* lead : {"The following argument was not expected: ",
                           "The following arguments were not expected: "}) {
    const std::string l = lead;
    if (what.compare(0, l.size(), l) != 0) continue;
    std::string first = what.substr(l.size());
    first = first.substr(0, first.find(' '));
    return first.size() > 1 && first[0] == '-' ? "unknown option " + first
                                               : "unexpected argument " + quoted(first);
  }
  const std::size_t colon = what.find(": ");
  if (what.compare(0, 1, "-") == 0 && colon != std::string::npos) {
    const std::string option = what.substr(0, colon);
    const std::string rest = what.substr(colon + 2);
    if (ends_with(rest, " missing")) return option + " needs a value";
    if (rest.compare(0, 8, "At Most ") == 0) return option + " is given more than once";
  }
  const std::size_t requires_at = what.find(" requires ");
  if (what.compare(0, 1, "-") == 0 && requires_at != std::string::npos) {
    return what.substr(0, requires_at) + " needs " + what.substr(requires_at + 10);
  }
  return what;
}

}  // namespace tabfit
