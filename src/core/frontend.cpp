#include "core/frontend.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#include "core/quote.h"

namespace tabfit {

int write_all(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;  // a write that takes nothing would never end
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

void Frontend::say(const std::string& message) const {
  // one write, so that the lines of commands sharing a terminal do not mix;
  // nothing is left to say when standard error itself cannot be written
  write_all(2, std::string(name_) + ": " + printable(message) + "\n");
}

int Frontend::fail(const std::string& message, int status) const {
  say(message);
  return status;
}

int Frontend::cannot_write(const std::string& what, int error) const {
  return fail("cannot write " + what + ": " + std::strerror(error != 0 ? error : EIO),
              kExitWriteError);
}

int Frontend::put(const std::string& text, const std::string& what) const {
  const int error = write_all(1, text);
  return error == 0 ? kExitDone : cannot_write(what, error);
}

int Frontend::guard(const std::function<int()>& run) const {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace tabfit
