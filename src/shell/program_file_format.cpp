#include "shell/program_file_format.h"

#include <cassert>
#include <cstring>

namespace shell {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr int kCommentFirstColumn = 2;
constexpr int kCommentLastColumn = 37;  // a loaded comment row wraps after this column

// The name a stored word is written as: the name of the key record of its canonical key;
// nullptr when there is no record or the record has no name (it could not be read back).
const char* wordName(const CalculatorHooks& hooks, KeyWord word) {
  const KeyWord key =
      hooks.canonicalKey != nullptr ? hooks.canonicalKey(hooks.context, word) : word;
  if (hooks.keyTable == nullptr) return nullptr;
  for (const KeyRecord* record = hooks.keyTable; record->key != 0; ++record) {
    if (record->key != key) continue;
    if (record->name == nullptr || record->name[0] == '\0') return nullptr;
    return record->name;
  }
  return nullptr;
}

ReadEvent storeEvent(const ProgramFileReader& reader) {
  ReadEvent event;
  event.kind = ReadEventKind::storeName;
  event.name = reader.name;
  event.step = reader.step;
  event.word = reader.word;
  return event;
}

// Ends the word in progress: an event when it can be stored; the next word of the line.
ReadEvent endWord(ProgramFileReader& reader) {
  if (reader.nameLength == 0) return {};
  reader.name[reader.nameLength] = '\0';
  const bool usable = !reader.nameUnusable && reader.word < reader.wordsPerStep;
  const ReadEvent event = usable ? storeEvent(reader) : ReadEvent{};
  ++reader.word;
  reader.nameLength = 0;
  reader.nameUnusable = false;
  return event;
}

void appendNameByte(ProgramFileReader& reader, uint8_t byte) {
  if (byte == 0) reader.nameUnusable = true;
  if (reader.nameLength == kMaxKeyNameLength) {
    reader.nameUnusable = true;
    return;
  }
  reader.name[reader.nameLength++] = static_cast<char>(byte);
}

void nextCommentRow(ProgramFileReader& reader) {
  reader.column = kCommentFirstColumn;
  ++reader.row;
}

// The comment section is three lines, each ended by its CR, whatever their length: a line
// longer than its row wraps onto the next row (so the rows below move down, and what falls
// below row 3 is not shown), but only the line ends count, so the program lines that follow
// stay in their steps.
ReadEvent readCommentByte(ProgramFileReader& reader, uint8_t byte) {
  if (byte == '|') return {};
  if (byte == kCarriageReturn) {
    reader.dropLineFeed = true;
    nextCommentRow(reader);
    if (++reader.commentLine == kCommentLines) reader.section = ReadSection::program;
    return {};
  }
  if (reader.column > kCommentLastColumn) nextCommentRow(reader);
  if (reader.row > kCommentLines) return {};
  ReadEvent event;
  event.kind = ReadEventKind::showComment;
  event.row = reader.row;
  event.column = reader.column++;
  event.ch = byte;
  return event;
}

// Whether the name in progress followed by `next` (0: the name as it is) begins, or with
// `whole` is, a name of the key table that starts with 1Ah.
bool continuesMarkedName(const ProgramFileReader& reader, uint8_t next, bool whole) {
  if (reader.keyTable == nullptr) return false;
  char text[kMaxKeyNameLength + 2] = {};
  std::memcpy(text, reader.name, static_cast<size_t>(reader.nameLength));
  if (next != 0) text[reader.nameLength] = static_cast<char>(next);
  const size_t length = std::strlen(text);
  for (const KeyRecord* record = reader.keyTable; record->key != 0; ++record) {
    const char* name = record->name;
    if (name == nullptr || static_cast<uint8_t>(name[0]) != kEndMark) continue;
    if (std::strncmp(name, text, length) != 0) continue;
    if (!whole || name[length] == '\0') return true;
  }
  return false;
}

// A 1Ah that starts a word may be the first byte of a name; what follows decides.
bool takesMarkedByte(ProgramFileReader& reader, uint8_t byte) {
  if (byte == kEndMark && reader.nameLength == 0) {
    if (!continuesMarkedName(reader, kEndMark, false)) return false;
    reader.markedName = true;
    appendNameByte(reader, byte);
    return true;
  }
  if (!reader.markedName || byte == ' ' || byte == kCarriageReturn) return false;
  if (!continuesMarkedName(reader, byte, false)) return false;
  appendNameByte(reader, byte);
  return true;
}

ReadEvent readStepByte(ProgramFileReader& reader, uint8_t byte) {
  if (takesMarkedByte(reader, byte)) return {};
  if (reader.markedName) {
    // The word began with 1Ah: it is a name when it ends here as one, else that 1Ah ended
    // the file.
    reader.markedName = false;
    const bool whole =
        (byte == ' ' || byte == kCarriageReturn) && continuesMarkedName(reader, 0, true);
    if (!whole) {
      reader.nameLength = 0;
      reader.section = ReadSection::done;
      return {};
    }
  }
  if (byte == kEndMark) return finishProgramFile(reader);
  if (byte == ' ') return endWord(reader);
  if (byte != kCarriageReturn) {
    appendNameByte(reader, byte);
    return {};
  }
  const ReadEvent event = endWord(reader);
  reader.dropLineFeed = true;
  reader.word = 0;
  if (++reader.step > reader.steps) reader.section = ReadSection::done;
  return event;
}

}  // namespace

int formatStepLine(const CalculatorHooks& hooks, const ProgramMemoryView& memory, int step,
                   char (&line)[kStepLineSize]) {
  assert(memory.wordsPerStep <= kMaxWordsPerStep && "a step line holds at most three names");
  int length = 0;
  const uint16_t* words = memory.words + step * memory.wordsPerStep;
  for (int j = 0; j < memory.wordsPerStep; ++j) {
    if (words[j] == 0) continue;
    const char* name = wordName(hooks, words[j]);
    if (name == nullptr) continue;
    const size_t nameLength = std::strlen(name);
    if (nameLength > kMaxKeyNameLength) continue;  // no key name is that long; it could not load
    std::memcpy(line + length, name, nameLength);
    length += static_cast<int>(nameLength);
    line[length++] = ' ';
  }
  line[length++] = '\r';
  line[length++] = '\n';
  return length;
}

int formatCommentLine(const uint8_t (&comment)[kCommentLineSize],
                      uint8_t (&line)[kCommentLineBytes]) {
  int length = 0;
  line[length++] = '|';
  for (uint8_t ch : comment) {
    if (ch != 0) line[length++] = ch;
  }
  line[length++] = '\r';
  line[length++] = '\n';
  return length;
}

ProgramFileReader startProgramFileReader(int steps, int wordsPerStep, const KeyRecord* keyTable) {
  ProgramFileReader reader;
  reader.keyTable = keyTable;
  reader.steps = steps;
  reader.wordsPerStep = wordsPerStep;
  if (steps < 1) reader.section = ReadSection::done;
  return reader;
}

ReadEvent readProgramByte(ProgramFileReader& reader, uint8_t byte) {
  if (reader.dropLineFeed) {
    reader.dropLineFeed = false;
    if (byte == kLineFeed) return {};
  }
  switch (reader.section) {
    case ReadSection::comments:
      return readCommentByte(reader, byte);
    case ReadSection::program:
      return readStepByte(reader, byte);
    case ReadSection::done:
      return {};
  }
  return {};
}

ReadEvent finishProgramFile(ProgramFileReader& reader) {
  if (reader.markedName && !continuesMarkedName(reader, 0, true)) reader.nameLength = 0;
  reader.markedName = false;
  const bool inProgram = reader.section == ReadSection::program;
  reader.section = ReadSection::done;
  return inProgram ? endWord(reader) : ReadEvent{};
}

}  // namespace shell
