// Fuzz target of the program-file reader: any byte run must give events inside the comments
// box and the program memory, and what was loaded must come back unchanged from a second save
// and load (the first may move words that followed an unknown name).
//
// Input: the first byte picks W (1..3 words per step), the second N (1..256 steps), the rest
// is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/machine.h"
#include "shell/program_file_format.h"
#include "shell/shell.h"

namespace {

using shell::KeyRecord;
using shell::KeyWord;

// The record with key 0 ends the table and stops the search in storeNamedKey, so it must stay
// last.
constexpr KeyRecord kKeys[] = {
    {0x9071, 6, 1, "Rtn"}, {0x1071, 5, 1, "Gsb"},   {0x0B30, 2, 10, "+"}, {0x1769, 5, 8, "5"},
    {0x326D, 11, 7, "0"},  {0x2F76, 11, 4, "Sto"},  {0x0231, 2, 1, "A"},  {0x9474, 6, 5, "\xFB"},
    {0x5265, 4, 3, ""},    {0x2368, 8, 6, "ENTER"}, {0, 0, 0, nullptr},
};

// The most steps the second input byte can ask for: 1 + 255.
constexpr int kMaxSteps = 256;

struct FuzzCalculator {
  // Steps count from 1 and a word lies at step * words + word, so row 0 is extra. With 256 steps
  // of 3 words the last index is 256 * 3 + 2 = 770, the end of the 771 elements.
  std::array<uint16_t, (kMaxSteps + 1) * shell::kMaxWordsPerStep> memory{};
  int steps = 1;
  int words = 1;
  shell::CalculatorHooks hooks;

  FuzzCalculator() {
    // The hooks find their calculator through this pointer, so the object must stay where it was
    // built.
    hooks.context = this;
    hooks.keyTable = kKeys;
    // Memory holds the key named "5" as 0x35, while the table lists it as 0x1769. This hook leads
    // from the stored form to the table's, and storeNamedKey goes the other way.
    hooks.canonicalKey = [](void*, KeyWord key) -> KeyWord { return key == 0x35 ? 0x1769 : key; };
    hooks.storeNamedKey = [](void* c, shell::Shell&, const char* name, int step, int word) {
      auto& calc = *static_cast<FuzzCalculator*>(c);
      // Checked before the write below, which would otherwise land in another step or outside the
      // array.
      if (step < 1 || step > calc.steps || word < 0 || word >= calc.words) std::abort();
      if (name[0] == '\0' || std::strlen(name) > shell::kMaxKeyNameLength) std::abort();
      // A name that is not in the table stores nothing, so its word keeps the zero that load() put
      // there.
      for (const KeyRecord* r = kKeys; r->key != 0; ++r) {
        if (std::strcmp(r->name, name) != 0) continue;
        calc.memory[step * calc.words + word] = r->key == 0x1769 ? 0x35 : r->key;
        return;
      }
    };
    // The view carries the step and word counts of the moment, so save() asks for a new one each
    // time.
    hooks.programMemory = [](void* c) {
      auto& calc = *static_cast<FuzzCalculator*>(c);
      return shell::ProgramMemoryView{calc.memory.data(), calc.steps, calc.words, nullptr};
    };
  }
};

constexpr shell::Profile kProfile{
    .programName = "fuzz",
    .productName = "FUZZ",
    .exeName = "FUZZ.EXE",
    .bannerTitle = "FUZZ",
    .hotkeyLetter = 'Z',
    .display = {},
    .heldShiftRule = shell::HeldShiftRule::refuseWithBeep,
    .shiftedKeys = {0, 0, 0},
    .importPointKey = 0,
    .importChsKey = 0,
    .cursorColumn = 12,
    .helpTitle = "",
    .printerIndicatorRow = 7,
    .tapeFileIndicatorRow = 8,
    .tapeLeftColumn = 53,
    .defaultTapeFile = "FUZZ.TAP",
    .tape = shell::kProgrammerTape,
    .programSteps = kMaxSteps + 1,
    .hotkeyScan = 0,
    .checkWord = 0,
};

void take(shell::Shell& shell, const shell::ReadEvent& event) {
  switch (event.kind) {
    case shell::ReadEventKind::none:
      return;
    case shell::ReadEventKind::showComment:
      if (event.row < 1 || event.row > 3 || event.column < 2 || event.column > 37) std::abort();
      return;
    case shell::ReadEventKind::storeName:
      shell.calculator.storeNamedKey(shell.calculator.context, shell, event.name, event.step,
                                     event.word);
      return;
  }
}

void load(shell::Shell& shell, FuzzCalculator& calc, const uint8_t* bytes, size_t size) {
  // Cleared first, so that nothing of an earlier load or input can pass for words of this file.
  calc.memory.fill(0);
  shell::ProgramFileReader reader = shell::startProgramFileReader(calc.steps, calc.words);
  for (size_t i = 0; i < size && reader.section != shell::ReadSection::done; ++i)
    take(shell, shell::readProgramByte(reader, bytes[i]));
  // Called even when the bytes ran out early, since the reader may still hold a last event.
  take(shell, shell::finishProgramFile(reader));
}

std::string save(shell::Shell& shell, FuzzCalculator& calc) {
  // The three comment lines are written empty: the round trip compares program memory alone.
  std::string file = "|\r\n|\r\n|\r\n";
  const shell::ProgramMemoryView memory = calc.hooks.programMemory(&calc);
  for (int step = 1; step <= calc.steps; ++step) {
    char line[shell::kStepLineSize];
    file.append(line, shell::formatStepLine(shell, memory, step, line));
  }
  // Ctrl-Z, the DOS end-of-file mark.
  file += '\x1A';
  return file;
}

void loadSaved(shell::Shell& shell, FuzzCalculator& calc) {
  // The file text is complete before load() clears the memory it was made from.
  const std::string file = save(shell, calc);
  load(shell, calc, reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built once and kept for all inputs; the counts are set anew below and load() clears the
  // memory. The shell comes last because it is built from the other two.
  static platform::Machine machine;
  static FuzzCalculator calc;
  static shell::Shell shell(machine, kProfile, calc.hooks);
  if (size < 2) return 0;
  // With 3 as the most words per step, a first byte of 7 gives 1 + 7 % 3 = 2 words.
  calc.words = 1 + data[0] % shell::kMaxWordsPerStep;
  calc.steps = 1 + data[1];
  load(shell, calc, data + 2, size - 2);
  loadSaved(shell, calc);
  const auto once = calc.memory;
  loadSaved(shell, calc);
  if (calc.memory != once) std::abort();
  return 0;
}
