// A file the run writes at its end (the plot, the posterior classes), made
// sure of before the fits, so that a file that cannot be written ends the
// run at once and not after it: opened for appending (nothing of a file
// already there is lost should the run end before it is written), and
// removed again when the run made it and ends without writing it.
#ifndef TABFIT_COMPARE_RESERVED_H
#define TABFIT_COMPARE_RESERVED_H

#include <string>

namespace tabfit::compare {

class ReservedFile {
 public:
  explicit ReservedFile(std::string path) : path_(std::move(path)) {}
  ReservedFile(const ReservedFile&) = delete;
  ReservedFile& operator=(const ReservedFile&) = delete;
  ~ReservedFile();
  // 0, or the errno of the open that failed.
  int open_now();
  // Writes text in place of what the file held: 0, or the errno of the failure.
  int write(const std::string& text);

 private:
  std::string path_;
  bool existed_ = false, opened_ = false, written_ = false;
};

}  // namespace tabfit::compare

#endif
