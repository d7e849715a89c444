/*
 * Finds the working directory of a terminal's foreground group through the /proc entry of the
 * process whose id equals the group's.
 */
#include "host/foreground_directory.h"

#include <limits.h>
#include <unistd.h>

namespace host {

std::string foregroundDirectory(int terminalFd) {
  const pid_t group = ::tcgetpgrp(terminalFd);
  if (group <= 0) return "";
  const std::string link = "/proc/" + std::to_string(group) + "/cwd";
  char path[PATH_MAX];
  const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
  // readlink cuts a long path without saying so, so a result that fills the buffer is refused as
  // possibly truncated.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return "";
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace host
