#pragma once
// Program files: a keystroke program on disk as CP437 text, with three comment lines.
//
// Format, byte for byte:
//   three lines "|" + comment characters + CR LF;
//   one line per step 1..N: for every non-empty word of the step, the name of its key record
//   and one blank (words without a named record are left out), then CR LF;
//   one Ctrl-Z (1Ah).
//
// Invariants:
// - A save never destroys the file it replaces: it writes a temporary file beside it and
//   renames that over the target only after every byte was written and the file closed.
// - A load fills what it can: unknown, empty or overlong words (more than nine characters)
//   leave their word empty, words beyond W in a line and lines beyond step N are ignored, and
//   every byte sequence ends in a well-defined state. The comment section ends with its third
//   line end, however long its lines are, so the program lines keep their steps.
// - The tape file is closed while a program file is in use (one shared DOS handle) and opened
//   again afterwards when its switch is on.
#include <cstdint>

#include "shell/calculator_hooks.h"
#include "shell/windows.h"

namespace shell {

struct Shell;

inline constexpr int kFileNameLength = 64;
inline constexpr int kFileNameFieldCells = 22;
inline constexpr int kCommentLines = 3;
inline constexpr int kCommentLineSize = 38;
inline constexpr int kMaxKeyNameLength = 9;
inline constexpr int kMaxWordsPerStep = 3;
// The longest step line: W names of nine characters with their blanks, then CR LF.
inline constexpr int kStepLineSize = kMaxWordsPerStep * (kMaxKeyNameLength + 1) + 2;
inline constexpr uint8_t kEndMark = 0x1A;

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

// --- The format, without the disk ---

// The text of one step line (CR LF included) into line; returns its length.
int formatStepLine(const Shell& shell, const ProgramMemoryView& memory, int step,
                   char (&line)[kStepLineSize]);

// Reading a file byte by byte. The comments section shows its characters in the comments
// box (rows 1-3, from column 2); the program section hands out names to store.
enum class ReadSection { comments, program, done };

struct ProgramFileReader {
  int steps = 0;  // N and W of the program memory being filled
  int wordsPerStep = 0;
  ReadSection section = ReadSection::comments;
  int commentLine = 0;  // comment lines ended so far
  int row = 1;          // comments box position of the next character
  int column = 2;
  bool dropLineFeed = false;  // the byte after a CR is dropped when it is LF
  int step = 1;               // program section: where the next word goes
  int word = 0;
  char name[kMaxKeyNameLength + 1] = {};
  int nameLength = 0;
  bool nameUnusable = false;  // longer than nine characters, or holding a NUL byte
};

enum class ReadEventKind { none, showComment, storeName };

struct ReadEvent {
  ReadEventKind kind = ReadEventKind::none;
  int row = 0;  // showComment
  int column = 0;
  uint8_t ch = 0;
  const char* name = nullptr;  // storeName: valid until the next call
  int step = 0;
  int word = 0;
};

ProgramFileReader startProgramFileReader(int steps, int wordsPerStep);
// Takes one byte; the reader is done after Ctrl-Z or once every step has been read.
ReadEvent readProgramByte(ProgramFileReader& reader, uint8_t byte);
// The end of the file: a word still in progress is stored; the reader is done.
ReadEvent finishProgramFile(ProgramFileReader& reader);

// --- The operations ---

// At start-up: binds F6 (load) and F7 (save).
void installProgramFiles(Shell& shell);

// The file name box; 0 when a name was accepted (an empty one too), 1 when cancelled.
int askFileName(Shell& shell, char (&name)[kFileNameLength + 1]);
void saveProgram(Shell& shell);  // F7
void loadProgram(Shell& shell);  // F6
// In program-entry mode only: every step to the empty step, program pointer to 0.
void clearProgramMemory(Shell& shell);

}  // namespace shell
