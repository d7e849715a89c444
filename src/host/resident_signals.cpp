/*
 * Blocks the three ending signals and hands them out one at a time from a non-blocking descriptor.
 */
#include "host/resident_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace host {

EndingSignals::EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGHUP, SIGTERM, SIGINT}) sigaddset(&set, s);
  ::sigprocmask(SIG_BLOCK, &set, &saved_);
  fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

EndingSignals::~EndingSignals() {
  if (fd_ >= 0) ::close(fd_);
  ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

int EndingSignals::take() {
  signalfd_siginfo info{};
  // With no signal waiting, or with fd_ at -1, the read fails at once and gives 0.
  if (::read(fd_, &info, sizeof info) != sizeof info) return 0;
  return static_cast<int>(info.ssi_signo);
}

}  // namespace host
