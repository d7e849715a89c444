#pragma once
// What differs between the three calculators in the shared shell: one constexpr Profile per
// program, handed to the shell code. Plain data only; nothing here changes at run time.
#include <cstdint>

#include "shell/key_word.h"

namespace shell {

struct Shell;

// Columns of the display row (row 6) used by one program.
struct DisplayField {
  int blankColumn;  // first column of the blank run written by blankDisplay
  int blankLength;  // number of blanks in that run
  int signColumn;
  int mantissaColumn;  // column of the first mantissa digit
  int exponentColumn;
  int errorColumn;  // where "Error " is written
  int errorDigitColumn;
  int workingColumn;  // where the running-program text is written
  const char* workingText;
  int width;                // W of formatFixed; 0 when the caller passes its own
  bool blankAfterMantissa;  // displayText gets " " between mantissa and exponent part
  bool keepsRawText;        // the decimal calculators keep rawNumberText
};

// Columns of the tape window image (column 0 is its left border).
struct TapeLayout {
  int lastColumn;        // last column scrolled and blanked; key names end here
  int dotLeaderEnd;      // dot leaders of a line without key name end here
  int pointColumn;       // where the "." (or the end) of a result lands
  int floatPointColumn;  // the same in float mode
  bool separateSign;     // the programmer's calculator prints its signs itself
};

// The tape columns of the programs: the programmer's window is 27 columns wide and prints its
// signs itself; the decimal calculators' windows are 30 wide and carry the sign in the texts.
inline constexpr TapeLayout kProgrammerTape{
    .lastColumn = 24,
    .dotLeaderEnd = 22,
    .pointColumn = 16,
    .floatPointColumn = 12,
    .separateSign = true,
};
inline constexpr TapeLayout kDecimalTape{
    .lastColumn = 27,
    .dotLeaderEnd = 24,
    .pointColumn = 15,
    .floatPointColumn = 15,
    .separateSign = false,
};

// How nextKey treats a key pressed while a Shift key is held.
enum class HeldShiftRule {
  refuseWithBeep,  // the key is refused (programmer's, financial)
  takePrefix,      // the key gets the prefix the held Shift set (scientific)
};

struct Profile {
  // Identity: the names and texts of the program, here and nowhere else. Start-up's
  // messages and the version text follow from productName and exeName.
  const char* programName;  // "tavp": the command, in messages and the socket's variable
  const char* productName;  // "TAVRO-P"
  const char* exeName;      // "TAVP.EXE"
  const char* bannerTitle;  // "TAVRO-P  PROGRAMMER'S  CALCULATOR"
  char hotkeyLetter;        // 'P', in the banner and the usage text

  // Display line.
  DisplayField display;

  // Key input.
  HeldShiftRule heldShiftRule;
  uint16_t shiftedKeys[3];  // keys that need Shift on the PC keyboard (0 = unused slot)
  uint16_t importPointKey;  // KeyWord of the face's "." box
  uint16_t importChsKey;    // KeyWord of the face's change-sign box
  // A key nextKey takes itself before Esc and the windows are looked at (the financial
  // calculator's f + keypad digit setting the display decimals); true when it took the key.
  bool (*consumeKey)(Shell& shell, KeyWord key) = nullptr;

  // Face and windows.
  int cursorColumn;         // frame entry puts the cursor on row 6 at this column
  const char* helpTitle;    // "TAVRO-P Programmer"
  int printerIndicatorRow;  // help window rows of the two switch indicators
  int tapeFileIndicatorRow;
  int tapeLeftColumn;  // tape window columns tapeLeftColumn..79
  // Monochrome: this attribute of the window images becomes monoWindowTo (the Face's f and g
  // colours always become 07h); the tape image is adapted only when monoAdaptsTape is set.
  uint8_t monoWindowFrom = 0x03;
  uint8_t monoWindowTo = 0x07;
  bool monoAdaptsTape = true;

  // Tape and program files.
  const char* defaultTapeFile;  // "TAVP.TAP"
  TapeLayout tape;              // window width is 80 - tapeLeftColumn
  int programSteps;

  // Start-up and residence.
  uint8_t hotkeyScan;  // scan code of hotkeyLetter
  uint16_t checkWord;  // installation check word asked through INT 16h
};

}  // namespace shell
