#pragma once
// The tape: the running record of a calculation. Every step is written into the tape window
// image (rows 1-21 of a 25-row window at the right of the screen, newest line on row 21) and,
// character by character, to the printer and the tape file when their switches are on.
//
// Invariants:
// - The window image is 25 rows by (80 - profile.tapeLeftColumn) columns, character plane
//   then attribute plane, packed at the start of `image`; it is only ever exchanged with the
//   screen, and the record is written only while the window is off the screen.
// - Writes into the record stay inside columns 1..profile.tape.lastColumn of row 21; what does
//   not fit there still goes to the printer and the file.
// - tapeFileOpen implies tapeFileOn, and the tape file is written only while it is open: a
//   tape file that cannot be opened, or whose write fails, switches itself off (indicator
//   off, a beep), so no character goes anywhere else.
// - A printer failure the user gives up on (Abort) switches printing off: the rest of the
//   record goes to the window and the tape file only, and one failure raises one box.
// - The tape file name is a DOS name (CP437) of at most kTapeFileNameLength characters.
#include <cstdint>

#include "platform/dos_names.h"

#include "shell/key_word.h"
#include "shell/screen.h"
#include "shell/windows.h"

namespace shell {

struct Shell;

inline constexpr int kTapeRows = 25;
inline constexpr int kMaxTapeColumns = 30;
inline constexpr int kTapeRecordRow = 21;  // the newest line
// The longest /TAPEFILE= name: the longest name the DOS takes.
inline constexpr int kTapeFileNameLength = platform::kDosNameLength;
inline constexpr int kStampLength = 23;
inline constexpr uint8_t kDotLeader = 250;      // CP437 middle dot; the printer gets a blank
inline constexpr uint8_t kBoxAttribute = 0x07;  // the modal boxes of the tape and program files

struct TapeState {
  uint8_t image[2 * kTapeRows * kMaxTapeColumns] = {};
  uint8_t stampBox[2 * kStampBoxPlace.rows() * kStampBoxPlace.columns()] = {};
  bool printerOn = false;
  bool tapeFileOn = false;
  bool tapeFileOpen = false;                        // during a pop-up only
  char tapeFileName[kTapeFileNameLength + 1] = {};  // empty: the profile's default
  // A third output that receives every character of the record as the tape file would,
  // whatever the switches say (batch mode prints the tape with it). Unset: none.
  void (*listener)(void* context, uint8_t ch) = nullptr;
  void* listenerContext = nullptr;
};

// At start-up: draws the tape window image and registers it with the windows, binds F2..F5,
// and fills the pop-up frame's tape-file hooks and showError's tape record.
void installTape(Shell& shell);

ScreenImage tapeImage(Shell& shell);
int tapeColumns(const Shell& shell);

// Sets the tape file name (/TAPEFILE=, UTF-8 as the command line gives it); false when it is
// longer than kTapeFileNameLength or holds a character CP437 lacks.
bool setTapeFileName(Shell& shell, const char* name);
const char* tapeFileName(const Shell& shell);

// Records one step: the key line ([sign] entry text, dot leaders, the key's name; key 0 has
// no name) and, withResult, the result line (displayText with its "." on the point column).
void tapeLine(Shell& shell, KeyWord key, bool withEntry, bool withResult);
// Sends one character to the printer and the tape file, as far as they are on.
void tapeChar(Shell& shell, uint8_t ch);
// Moves the record one line up and blanks row 21.
void scrollTape(Shell& shell);
// The record of an error shown by showError: the last key, its entry and the error text.
void tapeErrorLine(Shell& shell);

void togglePrinter(Shell& shell);     // F3
void toggleTapeFile(Shell& shell);    // F4
void toggleTapeWindow(Shell& shell);  // F2
void openTapeFile(Shell& shell);
void closeTapeFile(Shell& shell);
void tapeStamp(Shell& shell);  // F5

// A modal box image as the stamp and the program files draw it: blank inside, a double-line
// border, the titles (nullptr: none) centred on the top and bottom borders.
void drawTitledBox(ScreenImage image, const char* topTitle, const char* bottomTitle);

}  // namespace shell
