/*
 * Claims a path early and fills it late: open_now creates the file, write replaces its content,
 * and three flags tell the destructor whether to remove it.
 */
#include "compare/reserved.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "compare/fdout.h"

namespace tabfit::compare {

ReservedFile::~ReservedFile() {
  if (opened_ && !written_ && !existed_) unlink(path_.c_str());
}

int ReservedFile::open_now() {
  // Asked before the open below, whose O_CREAT would make every path seem to have existed.
  existed_ = access(path_.c_str(), F_OK) == 0;
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return errno;
  close(fd);
  opened_ = true;
  return 0;
}

int ReservedFile::write(const std::string& text) {
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  {
    FdOut buf(fd);
    std::ostream out(&buf);
    out << text;
    error = buf.flush();
  }
  if (close(fd) != 0 && error == 0) error = errno;
  written_ = true;
  return error;
}

}  // namespace tabfit::compare
