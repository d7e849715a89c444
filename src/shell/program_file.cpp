#include "shell/program_file.h"

#include <cassert>
#include <cstring>

#include "shell/dos_io.h"
#include "shell/image_draw.h"
#include "shell/key_input.h"
#include "shell/shell.h"
#include "shell/tape.h"

namespace shell {
namespace {

constexpr int kCommentFirstColumn = 2;
constexpr int kCommentEditLastColumn = 36;  // the editor wraps after this column
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kBackspace = 0x08;
constexpr int kFileNameRow = 3;
constexpr int kFileNameColumn = 13;
constexpr int kMessageRow = 3;
constexpr int kReadChunk = 128;

void parkCursor(Shell& shell) {
  const CalculatorHooks& hooks = shell.calculator;
  if (hooks.parkCursor != nullptr) hooks.parkCursor(hooks.context, shell);
}

ProgramMemoryView programMemory(Shell& shell) {
  const CalculatorHooks& hooks = shell.calculator;
  assert(hooks.programMemory != nullptr && "the calculator shows its program memory");
  const ProgramMemoryView memory = hooks.programMemory(hooks.context);
  assert(memory.wordsPerStep <= kMaxWordsPerStep && "a step holds at most three words");
  return memory;
}

// Any byte, a zero too (it shows as a blank, as the comment it stands for is empty there).
void putScreenChar(Shell& shell, int row, int column, uint8_t ch) {
  setCursor(shell, row, column);
  putChar(shell, static_cast<char>(ch));
}

// The tape file shares the one DOS handle: closed while a program file is in use.
bool setTapeFileAside(Shell& shell) {
  if (!shell.tape.tapeFileOpen) return false;
  closeTapeFile(shell);
  return true;
}

void takeTapeFileBack(Shell& shell, bool wasOpen) {
  if (wasOpen && shell.tape.tapeFileOn) openTapeFile(shell);
}

// The comments of an earlier load may still be shown (they stay until Esc); a new load or
// save needs their box, so they are taken off first and put back what lay under them.
void startProgramFileWork(Shell& shell) {
  removeCommentsBox(shell);
}

ScreenImage fileNameBox(Shell& shell) {
  return {shell.programFile.fileNameBox, kFileNameBoxPlace.rows(), kFileNameBoxPlace.columns()};
}

ScreenImage messageBox(Shell& shell) {
  return {shell.programFile.messageBox, kFileNotFoundBoxPlace.rows(),
          kFileNotFoundBoxPlace.columns()};
}

ScreenImage commentsBox(Shell& shell) {
  return {shell.programFile.commentsBox, kCommentsBoxPlace.rows(), kCommentsBoxPlace.columns()};
}

// A one-line message box, removed by Esc (other keys are ignored).
void showMessage(Shell& shell, const char* text) {
  const ScreenImage box = messageBox(shell);
  drawTitledBox(box, nullptr, nullptr);
  const int length = static_cast<int>(std::strlen(text));
  const int column = 1 + (box.columns - 2 - length) / 2;
  putImageText(box, text, 1, column, 0);
  showModalBox(shell, box, kFileNotFoundBoxPlace);
  setCursor(shell, kMessageRow, kFileNotFoundBoxPlace.left + column + length);
  while (readBiosChar(shell) != kEsc) {
  }
  removeModalBox(shell, box, kFileNotFoundBoxPlace);
}

void showFileNameField(Shell& shell, const char* name, int length) {
  char blanks[kFileNameFieldCells + 1];
  std::memset(blanks, ' ', kFileNameFieldCells);
  blanks[kFileNameFieldCells] = '\0';
  putText(shell, blanks, kFileNameRow, kFileNameColumn, 0);
  const int shown = length < kFileNameFieldCells ? length : kFileNameFieldCells;
  putText(shell, name + (length - shown), kFileNameRow, kFileNameColumn, 0);
  setCursor(shell, kFileNameRow, kFileNameColumn + shown);
}

// --- Comments ---

int nextCommentRow(int row) {
  return row % kCommentLines + 1;
}

// The comments editor of a save: characters go into the comment buffer at the cursor.
void editComments(Shell& shell) {
  uint8_t(&comments)[kCommentLines][kCommentLineSize] = shell.programFile.comments;
  std::memset(comments, 0, sizeof comments);
  int row = 1;
  int column = kCommentFirstColumn;
  for (;;) {
    setCursor(shell, row, column);
    const uint8_t ch = readBiosChar(shell);
    if (ch == kEsc) return;
    if (ch == kEnter) {
      row = nextCommentRow(row);
      column = kCommentFirstColumn;
      continue;
    }
    if (ch == kBackspace) {
      if (column > kCommentFirstColumn) {
        --column;
      } else if (row > 1) {
        --row;
      }
      continue;
    }
    comments[row - 1][column - kCommentFirstColumn] = ch;
    putScreenChar(shell, row, column, ch);
    if (++column > kCommentEditLastColumn) {
      column = kCommentFirstColumn;
      row = nextCommentRow(row);
    }
  }
}

void showComments(Shell& shell, const char* topTitle, const char* bottomTitle) {
  const ScreenImage box = commentsBox(shell);
  drawTitledBox(box, topTitle, bottomTitle);
  showCommentsBox(shell, box);
}

// --- Writing ---

// Writes the bytes unless an earlier write failed; false from the first failure on.
bool writeAll(Shell& shell, bool ok, const uint8_t* bytes, int count) {
  return ok && writeBytes(shell, bytes, count) == 0;
}

bool writeCommentLines(Shell& shell) {
  bool ok = true;
  for (const uint8_t(&comment)[kCommentLineSize] : shell.programFile.comments) {
    uint8_t line[kCommentLineBytes];
    ok = writeAll(shell, ok, line, formatCommentLine(comment, line));
  }
  return ok;
}

bool writeProgramLines(Shell& shell) {
  const ProgramMemoryView memory = programMemory(shell);
  bool ok = true;
  for (int step = 1; step <= memory.steps && ok; ++step) {
    char line[kStepLineSize];
    const int length = formatStepLine(shell, memory, step, line);
    ok = writeAll(shell, ok, reinterpret_cast<const uint8_t*>(line), length);
  }
  return ok;
}

using TemporaryName = char[platform::kDosNameLength + 1];

// The directory part of a file name ("" for the current directory), with its last "/".
void directoryOf(const char* name, char (&directory)[kFileNameLength + 1]) {
  const char* slash = std::strrchr(name, '/');
  const size_t length = slash != nullptr ? static_cast<size_t>(slash - name) + 1 : 0;
  std::memcpy(directory, name, length);
  directory[length] = '\0';
}

// An existing target that is not a regular file, or that the user may not write, is not
// replaced; a missing one is created.
bool targetTakesASave(Shell& shell, const char* target) {
  if (target[0] == '\0') return false;
  uint16_t attributes = 0;
  if (fileAttributes(shell, target, attributes) != 0) return true;
  constexpr uint16_t kRefused =
      platform::kAttrReadOnly | platform::kAttrDirectory | platform::kAttrDevice;
  return (attributes & kRefused) == 0;
}

// The save's temporary file: a new file of an unforeseeable name in the target's directory.
bool createTemporary(Shell& shell, const char* target, TemporaryName& temporary) {
  char directory[kFileNameLength + 1];
  directoryOf(target, directory);
  return createUniqueFile(shell, directory, temporary) == 0;
}

// Writes the open temporary file to its end and closes it; true when every byte went out.
bool writeProgramFile(Shell& shell) {
  bool ok = writeCommentLines(shell);
  ok = ok && writeProgramLines(shell);
  ok = writeAll(shell, ok, &kEndMark, 1);
  const bool closed = closeFile(shell) == 0;
  return ok && closed;
}

// --- Reading ---

void takeEvent(Shell& shell, const ReadEvent& event) {
  switch (event.kind) {
    case ReadEventKind::none:
      return;
    case ReadEventKind::showComment:
      putScreenChar(shell, event.row, event.column, event.ch);
      return;
    case ReadEventKind::storeName: {
      const CalculatorHooks& hooks = shell.calculator;
      if (hooks.storeNamedKey != nullptr) {
        hooks.storeNamedKey(hooks.context, shell, event.name, event.step, event.word);
      }
      return;
    }
  }
}

void clearSteps(const ProgramMemoryView& memory) {
  const int words = memory.steps * memory.wordsPerStep;
  std::memset(memory.words + memory.wordsPerStep, 0, sizeof(uint16_t) * words);
}

// Reads the open program file to its end mark or its end; a read failure ends it too.
void readProgramFile(Shell& shell) {
  const ProgramMemoryView memory = programMemory(shell);
  clearSteps(memory);
  ProgramFileReader reader =
      startProgramFileReader(memory.steps, memory.wordsPerStep, shell.calculator.keyTable);
  uint8_t chunk[kReadChunk];
  while (reader.section != ReadSection::done) {
    const int count = readBytes(shell, chunk, kReadChunk);
    if (count <= 0) {
      takeEvent(shell, finishProgramFile(reader));
      return;
    }
    for (int i = 0; i < count && reader.section != ReadSection::done; ++i) {
      takeEvent(shell, readProgramByte(reader, chunk[i]));
    }
  }
}

}  // namespace

int formatStepLine(const Shell& shell, const ProgramMemoryView& memory, int step,
                   char (&line)[kStepLineSize]) {
  return formatStepLine(shell.calculator, memory, step, line);
}

void installProgramFiles(Shell& shell) {
  bindFunctionKey(shell, 6, {loadProgram, false});
  bindFunctionKey(shell, 7, {saveProgram, false});
}

int askFileName(Shell& shell, char (&name)[kFileNameLength + 1], NameStart start) {
  const ScreenImage box = fileNameBox(shell);
  drawTitledBox(box, "Enter File Name", nullptr);
  showModalBox(shell, box, kFileNameBoxPlace);
  name[kFileNameLength] = '\0';
  if (start == NameStart::empty) name[0] = '\0';
  int length = static_cast<int>(std::strlen(name));
  showFileNameField(shell, name, length);
  int result = 0;
  for (;;) {
    const uint8_t ch = readBiosChar(shell);
    if (ch == kEnter || ch == kEsc) {
      result = ch == kEsc ? 1 : 0;
      break;
    }
    if (ch == kBackspace) {
      if (length > 0) name[--length] = '\0';
    } else if (ch != 0 && length < kFileNameLength) {
      name[length++] = static_cast<char>(ch);
      name[length] = '\0';
    }
    showFileNameField(shell, name, length);
  }
  removeModalBox(shell, box, kFileNameBoxPlace);
  parkCursor(shell);
  return result;
}

void saveProgram(Shell& shell) {
  startProgramFileWork(shell);
  const bool tapeWasOpen = setTapeFileAside(shell);
  char(&target)[kFileNameLength + 1] = shell.programFile.fileName;
  if (askFileName(shell, target) == 0) {
    TemporaryName temporary;
    bool saved = false;
    if (targetTakesASave(shell, target) && createTemporary(shell, target, temporary)) {
      showComments(shell, "Enter Program Comments", "Press Esc to Continue");
      editComments(shell);
      removeCommentsBox(shell);
      parkCursor(shell);
      saved = writeProgramFile(shell) && renameFile(shell, temporary, target) == 0;
      if (!saved) deleteFile(shell, temporary);
    }
    if (!saved) showMessage(shell, "Cannot save file: Press Esc");
    parkCursor(shell);
  }
  takeTapeFileBack(shell, tapeWasOpen);
}

void loadProgram(Shell& shell) {
  startProgramFileWork(shell);
  const bool tapeWasOpen = setTapeFileAside(shell);
  char(&name)[kFileNameLength + 1] = shell.programFile.fileName;
  for (NameStart start = NameStart::empty;; start = NameStart::given) {
    if (askFileName(shell, name, start) != 0) {
      takeTapeFileBack(shell, tapeWasOpen);
      return;
    }
    if (openReadOnly(shell, name) == 0) break;
    showMessage(shell, "File not Found: Press Esc");
  }
  showComments(shell, "Program Comments", "Press Esc to Remove");
  readProgramFile(shell);
  closeFile(shell);
  parkCursor(shell);
  takeTapeFileBack(shell, tapeWasOpen);
}

void clearProgramMemory(Shell& shell) {
  if (!shell.programEntry) return;
  const ProgramMemoryView memory = programMemory(shell);
  for (int step = 1; step <= memory.steps; ++step) {
    std::memcpy(memory.words + step * memory.wordsPerStep, memory.emptyStep,
                sizeof(uint16_t) * memory.wordsPerStep);
  }
  const CalculatorHooks& hooks = shell.calculator;
  if (hooks.resetProgramPointer != nullptr) hooks.resetProgramPointer(hooks.context);
}

}  // namespace shell
