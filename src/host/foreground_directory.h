#pragma once
// The working directory of the application in the foreground of a terminal: the directory
// relative file names typed into the calculator are taken in, so that a save after "cd" in
// the hosted shell lands where the user is.
//
// Invariants:
// - Read from /proc/<foreground process group>/cwd of the terminal (its master side will do);
//   "" when it cannot be told (no foreground group, the process gone, no /proc), so the
//   caller falls back to its own directory.
#include <string>

namespace host {

std::string foregroundDirectory(int terminalFd);

}  // namespace host
