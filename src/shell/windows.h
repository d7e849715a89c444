#pragma once
// The windows that lie over the Face: the help window (built here), the tape window (its
// image belongs to the tape module, which registers it), the comments box and the modal boxes
// of the tape stamp and the program files.
//
// Invariants:
// - A window is shown and removed by exchanging its image with the screen; while it is shown
//   its buffer holds what lay under it. Windows are removed strictly in the reverse order of
//   showing, so every exchange puts back what its window covered.
// - helpShown, tapeShown and commentsShown say exactly which windows are on screen; while help
//   and tape are both shown, topWindow ('H' or 'T') names the one shown last.
// - The help image can be patched (switch indicators) only while it is off the screen.
#include <cstdint>

#include "shell/screen.h"

namespace shell {

struct Shell;

// A rectangle of the screen, rows top..bottom and columns left..right inclusive.
struct WindowPlace {
  int top, left, bottom, right;
  constexpr int rows() const { return bottom - top + 1; }
  constexpr int columns() const { return right - left + 1; }
};

inline constexpr WindowPlace kHelpWindowPlace{4, 53, 24, 79};
inline constexpr WindowPlace kStampBoxPlace{2, 10, 4, 37};
inline constexpr WindowPlace kCommentsBoxPlace{0, 0, 4, 39};
inline constexpr WindowPlace kFileNameBoxPlace{2, 10, 4, 36};
inline constexpr WindowPlace kFileNotFoundBoxPlace{2, 10, 4, 38};

inline constexpr int kHelpImageSize = 2 * kHelpWindowPlace.rows() * kHelpWindowPlace.columns();

enum class SwitchIndicator { printer, tapeFile };

struct WindowState {
  uint8_t helpImage[kHelpImageSize] = {};
  ScreenImage tapeImage{};        // registered by the tape module: 25 rows, tape columns..79
  ScreenImage commentsImage{};    // the comments box while commentsShown
  ScreenImage calculatorImage{};  // a calculator's own window (ASCII list), adapted for mono
  bool helpShown = false;
  bool tapeShown = false;
  bool commentsShown = false;
  char topWindow = 0;       // 'H' or 'T'
  bool monoOption = false;  // the /MONO option
};

inline ScreenImage helpImage(WindowState& windows) {
  return {windows.helpImage, kHelpWindowPlace.rows(), kHelpWindowPlace.columns()};
}

// The tape window's place for this program.
WindowPlace tapeWindowPlace(const Shell& shell);

// Builds the help window image: title, text and both switch indicators showing off.
void drawHelpWindow(Shell& shell);

// F1: shows the help window, or removes it unless the tape window lies over it.
void toggleHelp(Shell& shell);

// Removes the comments box, else the window shown last; false when nothing was shown.
bool closeTopWindow(Shell& shell);

// Shows the registered tape window over the Face (or over the help window).
void showTapeWindow(Shell& shell);
// Removes the tape window when it is on top; false (nothing changed) otherwise.
bool removeTapeWindow(Shell& shell);

void setSwitchIndicator(Shell& shell, SwitchIndicator which, bool on);

// The comments box of the program files: shown at rows 0-4, columns 0-39; Esc through
// closeTopWindow or removeCommentsBox takes it off.
void showCommentsBox(Shell& shell, ScreenImage image);
void removeCommentsBox(Shell& shell);

// A modal box (stamp, file name, file not found): shown, used and removed by its owner
// before any other window changes.
void showModalBox(Shell& shell, ScreenImage image, WindowPlace place);
void removeModalBox(Shell& shell, ScreenImage image, WindowPlace place);

// On a monochrome screen (video mode 7 at entry, or /MONO) the colour attributes of the Face
// and window images become plain ones; the change stays in the images.
void adaptImagesToMono(Shell& shell);

}  // namespace shell
