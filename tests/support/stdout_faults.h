// Ways for a program's standard output to fail, each made in the child before
// the program starts (run_in_child's preparation): a full disk, a closed
// descriptor, a pipe whose reader is gone with SIGPIPE ignored, so that the
// write fails with EPIPE and the program must say so.
#ifndef TABFIT_TESTS_SUPPORT_STDOUT_FAULTS_H
#define TABFIT_TESTS_SUPPORT_STDOUT_FAULTS_H

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace tabfit::testing {

inline void stdout_to_full_disk() {
  const int fd = open("/dev/full", O_WRONLY);
  dup2(fd, 1);
}

inline void stdout_closed() { close(1); }

inline void stdout_to_broken_pipe() {
  int p[2];
  if (pipe(p) != 0) _exit(126);
  close(p[0]);
  dup2(p[1], 1);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace tabfit::testing

#endif
