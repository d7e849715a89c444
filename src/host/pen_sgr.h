#pragma once
// SGR sequences as the pane's pen sees them through libvterm (0.1.4): the plain ones are applied
// to the pen directly, and a pen is written back as an SGR that gives libvterm the same pen.
//
// Invariants:
// - applyPlainSgr changes the pen and font exactly as libvterm's setpenattr callbacks would
//   for the same parameters, or refuses (returns false, changing nothing) when the sequence
//   holds anything else: a colon, a parameter outside 0-9, 21-25, 27, 29-49 and 90-107 (fonts
//   included), a colour with a part absent or above 255.
// - penSgr(pen, font) fed to libvterm leaves libvterm's pen equal to pen and font, whatever it
//   was before (it starts with a reset).
#include <string>
#include <string_view>

#include "host/cell_grid.h"

namespace host {

// params: the bytes between "ESC [" and "m".
bool applyPlainSgr(std::string_view params, CellAttr& pen, int& font);

std::string penSgr(const CellAttr& pen, int font);

}  // namespace host
