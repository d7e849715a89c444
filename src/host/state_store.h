#pragma once
// Continuous memory on the host's file system: the calculator's state is read from its file
// when the program starts and written back when a pop-up session ends.
//
// Invariants:
// - The default file is $XDG_STATE_HOME/tavro/<program>.state (~/.local/state when
//   XDG_STATE_HOME is unset or not absolute); its directories are made with mode 0700 when
//   missing. A file named by the user is used where it is; its directory must exist.
// - A save writes a new file of mode 0600 beside the old one and renames it over the old one
//   only when all of it was written and flushed: a crash, a full disk or a directory that
//   cannot be written leaves the old file whole. Saves of two copies are ordered by an
//   advisory lock on the directory, so the file is always one copy's whole state.
// - A missing file starts the calculator fresh without a word. A file that cannot be used
//   (not a state file, damaged, another program's, a newer format, items missing or out of
//   range) is renamed to <file>.bad, one line on the error output names the file and why,
//   and the calculator starts fresh; a path that is no regular file is neither read, renamed
//   nor written over. Nothing of the calculator changes unless the whole file was good.
#include <string>

#include "shell/shell.h"
#include "shell/state_file.h"

namespace host {

struct StateStore {
  std::string path;
  const char* programName = "tavp";  // in messages and the file's header
  bool makeDirectories = false;      // the default file: make its directories when missing
  int errorFd = 2;
};

// The store of the default file; its path is empty when neither XDG_STATE_HOME nor HOME give
// a directory.
StateStore defaultStateStore(const char* programName);

enum class KeptLoad { loaded, fresh, refused };

KeptLoad loadKeptState(const StateStore& store, shell::Shell& shell,
                       const shell::StateSection& section);

// True when the file now holds this state; otherwise a line on the error output says why.
bool saveKeptState(const StateStore& store, const shell::Shell& shell,
                   const shell::StateSection& section);

// The whole text of the state as the file holds it.
std::string keptStateText(const char* programName, const shell::Shell& shell,
                          const shell::StateSection& section);

}  // namespace host
