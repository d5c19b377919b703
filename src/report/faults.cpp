/*
 * Writes list-directed records for a fault code or for a storage message.
 */
#include "report/faults.h"

#include <cstring>

#include "core/faults.h"
#include "io/record.h"

namespace tabfit::report {

void print_fault(int code) {
  const FaultText* f = fault_text(code);
  if (f == nullptr) return;
  for (const auto& line : f->lines) {
    // A line with a null first piece is passed over; otherwise its non-null pieces join in one
    // record, which is written as this pass ends.
    if (line[0] == nullptr) continue;
    io::List record;
    for (const char* piece : line) {
      if (piece != nullptr) record.chars(piece, static_cast<int>(std::strlen(piece)));
    }
  }
}

void print_shortage(const std::string& message) {
  io::blank();
  const std::string line = "Error: " + message;
  io::List().chars(line.data(), static_cast<int>(line.size()));
}

}  // namespace tabfit::report
