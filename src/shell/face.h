#pragma once
// The Face: the calculator picture every program shows, its common geometry, the highlight of
// the last key and of the prefix labels.
//
// Geometry (rows and columns from 0): rows 3-7 the display band with the display window at
// rows 5-6, columns 9-43 and the logo box at rows 4-6, columns 65-72; four key rows of ten
// boxes at rows 8-10, 12-14, 16-18 and 20-22. Box k (0..9) spans columns 8k+1..8k+7, its PC key
// letter stands in column 8k of its middle row; its five label cells start at column 8k+2 on
// the top border (upper label), the middle row (main label) and the bottom border (lower
// label). The ENTER box is slot 5 of key rows 3 and 4 (rows 16-22, columns 41-47).
//
// Invariants:
// - The Face image is a full-screen ScreenImage; between pop-ups it holds the Face with its
//   display and highlights as they were left, during a pop-up the application's screen.
// - currentKey is 0 or a KeyWord whose label cells are inverted on the Face; exactly the label
//   rows named by prefix are inverted besides.
// - Highlights are changed only while the Face is on screen and no help or tape window lies
//   over it (keys are not delivered then).
#include <cstddef>
#include <cstdint>

#include "shell/key_word.h"
#include "shell/screen.h"

namespace shell {

struct Shell;
struct Profile;

enum class PrefixState : uint8_t {
  none = 0,
  lower = 1,  // g labels shown
  upper = 2,  // f labels shown
};

inline constexpr size_t kFaceImageSize = kFullScreenImageSize;
inline constexpr int kLabelCells = 5;

inline constexpr KeyWord kUpperPrefixKey = 0x2D78;  // X, the »F« box
inline constexpr KeyWord kLowerPrefixKey = 0x2E63;  // C, the »G« box

// The ENTER box: its main label cell and the five-by-five block a highlight inverts.
inline constexpr int kEnterLabelRow = 17;
inline constexpr int kEnterLabelColumn = 42;
inline constexpr int kEnterLastRow = 21;

enum class LabelKind { upper, main, lower };

// Label rows 1..12: 1, 4, 7, 10 upper labels; 2, 5, 8, 11 main labels; 3, 6, 9, 12 lower.
constexpr LabelKind labelKind(int labelRow) {
  switch (labelRow % 3) {
    case 1:
      return LabelKind::upper;
    case 2:
      return LabelKind::main;
  }
  return LabelKind::lower;
}

// Label row 1..12 -> screen row 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22.
constexpr int labelScreenRow(int labelRow) {
  return 8 + (labelRow - 1) + (labelRow - 1) / 3;
}

// Box column 1..10 -> the first of its five label cells: 2, 10, ..., 74.
constexpr int labelScreenColumn(int boxColumn) {
  return 2 + 8 * (boxColumn - 1);
}

// One label drawn on the Face (CP437 text of at most five characters); a table ends with a
// label whose text is nullptr. The main label at the ENTER box is written down its middle.
struct FaceLabel {
  uint8_t labelRow;   // 1..12
  uint8_t boxColumn;  // 1..10
  const char* text;
};

struct FaceState {
  uint8_t image[kFaceImageSize] = {};
  KeyWord currentKey = 0;
  PrefixState prefix = PrefixState::none;
};

inline ScreenImage faceImage(FaceState& face) {
  return {face.image, 25, 80};
}

// Draws the whole Face into the Face image from the calculator's labels; the logo box takes
// the product word and model designation from the profile's product name ("TAVRO-P").
void drawFace(Shell& shell, const FaceLabel* labels);

// The record of key in the table, or the terminating record when the key has none.
const KeyRecord* findKeyRecord(const KeyRecord* table, KeyWord key);

// Moves the key highlight from current to next and stores next into current; a key without
// a record changes nothing. The cursor is parked afterwards.
void highlightKey(Shell& shell, KeyWord& current, KeyWord next);

void showUpperPrefix(Shell& shell);
void showLowerPrefix(Shell& shell);
void clearPrefix(Shell& shell);

}  // namespace shell
