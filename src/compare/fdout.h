// Standard output as a stream that keeps the reason of the first write that
// failed (an errno), so that tabfit-compare can say why, as the other two
// commands do; nothing more is written after it.
#ifndef TABFIT_COMPARE_FDOUT_H
#define TABFIT_COMPARE_FDOUT_H

#include <streambuf>
#include <vector>

namespace tabfit::compare {

class FdOut final : public std::streambuf {
 public:
  explicit FdOut(int fd) : fd_(fd), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~FdOut() override { flush(); }
  FdOut(const FdOut&) = delete;
  FdOut& operator=(const FdOut&) = delete;

  // Writes what is held; 0, or the errno of the first write that failed.
  int flush();

 protected:
  int_type overflow(int_type c) override;
  int sync() override { return flush() == 0 ? 0 : -1; }

 private:
  int fd_;
  int error_ = 0;
  std::vector<char> buffer_;
};

}  // namespace tabfit::compare

#endif
