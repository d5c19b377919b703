/*
 * Writes a refusal as two records: fixed heading, then word and reason.
 */
#include "input/refusal.h"

#include "core/limits.h"
#include "io/record.h"

namespace tabfit::input {

void print_refusal(const std::string& word, const std::string& what) {
  io::List().lit(" ERROR: Value out of range in input ");
  std::string w = word;
  // A fixed length keeps the closing arrow in one column.
  w.resize(LABELLEN, ' ');
  const std::string msg = " Problem is -->" + w + "<-- " + what;
  io::List().chars(msg.data(), static_cast<int>(msg.size()));
}

}  // namespace tabfit::input
