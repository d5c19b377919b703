/*
 * Sends buffered bytes to a descriptor, resuming after short or interrupted writes. The first
 * errno sticks: later flushes write nothing and return it again.
 */
#include "compare/fdout.h"

#include <unistd.h>

#include <cerrno>

namespace tabfit::compare {

int FdOut::flush() {
  const char* p = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  while (left > 0 && error_ == 0) {
    const ssize_t n = write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Emptied even after a failure, so the unwritten bytes are dropped.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_;
}

FdOut::int_type FdOut::overflow(int_type c) {
  if (flush() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  // Called with eof, overflow only flushes; not_eof keeps that success from reading as failure.
  return traits_type::not_eof(c);
}

}  // namespace tabfit::compare
