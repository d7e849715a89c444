#pragma once
// Program files in a pop-up: the load and save operations with their boxes (file name, file
// not found, comments), and the clearing of program memory. The bytes of the file are the
// format's (shell/program_file_format.h).
//
// Invariants:
// - A save never destroys the file it replaces: it writes a temporary file beside it and
//   renames that over the target only after every byte was written and the file closed.
// - The tape file is closed while a program file is in use (one shared DOS handle) and opened
//   again afterwards when its switch is on.
#include <cstdint>

#include "shell/calculator_hooks.h"
#include "shell/program_file_format.h"
#include "shell/windows.h"

namespace shell {

struct Shell;

inline constexpr int kFileNameLength = 64;
inline constexpr int kFileNameFieldCells = 22;

inline constexpr int boxImageSize(WindowPlace place) {
  return 2 * place.rows() * place.columns();
}

struct ProgramFileState {
  char fileName[kFileNameLength + 1] = {};
  uint8_t comments[kCommentLines][kCommentLineSize] = {};  // 0: nothing typed there
  uint8_t fileNameBox[boxImageSize(kFileNameBoxPlace)] = {};
  uint8_t messageBox[boxImageSize(kFileNotFoundBoxPlace)] = {};
  uint8_t commentsBox[boxImageSize(kCommentsBoxPlace)] = {};
};

// The format's step line with this shell's calculator (its key records and normalisation).
int formatStepLine(const Shell& shell, const ProgramMemoryView& memory, int step,
                   char (&line)[kStepLineSize]);

// --- The operations ---

// At start-up: binds F6 (load) and F7 (save).
void installProgramFiles(Shell& shell);

// The file name box; 0 when a name was accepted (an empty one too), 1 when cancelled.
// How the name box starts: empty, or holding the name given (after "File not Found", ready to
// be corrected).
enum class NameStart { empty, given };
int askFileName(Shell& shell, char (&name)[kFileNameLength + 1],
                NameStart start = NameStart::empty);
void saveProgram(Shell& shell);  // F7
void loadProgram(Shell& shell);  // F6
// In program-entry mode only: every step to the empty step, program pointer to 0.
void clearProgramMemory(Shell& shell);

}  // namespace shell
