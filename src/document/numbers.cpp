/*
 * Writes doubles as JSON numbers or null, since JSON has no NaN or infinity, and gathers notes in
 * the order the values are met. The replace handler keeps dump from throwing on bytes that are not
 * UTF-8.
 */
#include "document/numbers.h"

#include <cmath>

namespace tabfit::document {

Json finite_or_null(double v) {
  if (std::isfinite(v)) return v;
  return nullptr;
}

Json Numbers::operator()(double v, const std::string& where) {
  if (std::isfinite(v)) return v;
  if (keep_) {
    notes_.push_back(where + " is " + (std::isnan(v) ? "not a number" : "infinite") +
                     ": written as null");
  }
  return nullptr;
}

Json Numbers::operator()(double v, const std::string& at, const char* key) {
  if (std::isfinite(v)) return v;
  return (*this)(v, at + "." + key);
}

std::string dumped(const Json& doc) {
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tabfit::document
