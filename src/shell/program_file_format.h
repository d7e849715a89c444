#pragma once
// The program-file format: a keystroke program as CP437 text with three comment lines, and the
// reader that takes such a file apart byte by byte. Pure: no disk, no screen, no DOS; the
// dialogs, the fuzz target and every calculator use it alike.
//
// Format, byte for byte:
//   three lines "|" + comment characters + CR LF;
//   one line per step 1..N: for every non-empty word of the step, the name of its key record
//   and one blank (words without a named record are left out), then CR LF;
//   one Ctrl-Z (1Ah).
// Names may begin with the byte 1Ah (the arrow of ->R and its kin): a 1Ah at the start of a
// word that goes on as one of the key table's names beginning with 1Ah is that name; any other
// 1Ah in the program lines is the end mark.
//
// Invariants:
// - A step line never exceeds kStepLineSize bytes and a comment line never exceeds
//   kCommentLineBytes: names longer than nine characters are never written (they could not
//   be read back), nor the zero bytes of a comment.
// - The reader fills what it can: unknown, empty or overlong words (more than nine characters)
//   give no store, words beyond W in a line and lines beyond step N are ignored, and every
//   byte sequence ends in a well-defined state. The comment section ends with its third line
//   end, however long its lines are, so the program lines keep their steps. Every event lies
//   inside the comments box (rows 1-3, columns 2-37) or the program memory (steps 1..N,
//   words 0..W-1).
#include <cstdint>

#include "shell/calculator_hooks.h"

namespace shell {

inline constexpr int kCommentLines = 3;
inline constexpr int kCommentLineSize = 38;
inline constexpr int kMaxKeyNameLength = 9;
inline constexpr int kMaxWordsPerStep = 3;
// The longest step line: W names of nine characters with their blanks, then CR LF.
inline constexpr int kStepLineSize = kMaxWordsPerStep * (kMaxKeyNameLength + 1) + 2;
// The longest comment line: "|", the characters of the buffer line, CR LF.
inline constexpr int kCommentLineBytes = kCommentLineSize + 3;
inline constexpr uint8_t kEndMark = 0x1A;

// The text of one step line (CR LF included) into line; returns its length. A word is
// written as the name of the record of its canonical key (hooks.canonicalKey).
int formatStepLine(const CalculatorHooks& hooks, const ProgramMemoryView& memory, int step,
                   char (&line)[kStepLineSize]);

// The text of one comment line ("|", the non-zero bytes of comment, CR LF); returns its length.
int formatCommentLine(const uint8_t (&comment)[kCommentLineSize],
                      uint8_t (&line)[kCommentLineBytes]);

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
  // The calculator's key table, for the names that begin with 1Ah; nullptr: none do.
  const KeyRecord* keyTable = nullptr;
  bool markedName = false;  // the word in progress began with 1Ah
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

ProgramFileReader startProgramFileReader(int steps, int wordsPerStep,
                                         const KeyRecord* keyTable = nullptr);
// Takes one byte; the reader is done after Ctrl-Z or once every step has been read.
ReadEvent readProgramByte(ProgramFileReader& reader, uint8_t byte);
// The end of the file: a word still in progress is stored; the reader is done.
ReadEvent finishProgramFile(ProgramFileReader& reader);

}  // namespace shell
