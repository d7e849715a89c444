#pragma once
// Compares two panes fed the same bytes, one parsing plain text directly and one leaving
// everything to libvterm, by everything a reader of a pane can see.
//
// Invariants:
// - paneDifference is empty exactly when the two panes show the same: every cell (codepoints,
//   attributes, width) of the active screen, which screen is active, reverse video, the
//   cursor and its visibility, the damage of each row, the pen, pendingWrap(), unknownRows(), the
//   replies owed to the application; otherwise it names the first difference found. The cursor's
//   damage may be reported where libvterm alone would not report it (a run of text that ends
//   where it began, split by the direct writing: the cursor is drawn again, no more), never
//   the other way.
// - Neither pane is changed.
#include <string>

#include "host/vterm_pane.h"

namespace host {

inline std::string describeCell(const GridCell& cell) {
  std::string text = "U+";
  for (char32_t c : cell.chars) text += std::to_string(static_cast<uint32_t>(c)) + ",";
  text += " width " + std::to_string(cell.width) + " flags " + std::to_string(cell.attr.flags) +
          " fg " + std::to_string(static_cast<int>(cell.attr.fg.kind)) + "/" +
          std::to_string(cell.attr.fg.index) + " bg " +
          std::to_string(static_cast<int>(cell.attr.bg.kind)) + "/" +
          std::to_string(cell.attr.bg.index);
  return text;
}

inline std::string paneDifference(const VtermPane& direct, const VtermPane& reference) {
  const CellGrid& a = direct.grid();
  const CellGrid& b = reference.grid();
  if (a.rows() != b.rows() || a.cols() != b.cols()) return "size";
  if (a.alternateScreen() != b.alternateScreen()) return "alternate screen";
  if (a.reverseVideo() != b.reverseVideo()) return "reverse video";
  for (int row = 0; row < a.rows(); ++row) {
    for (int col = 0; col < a.cols(); ++col) {
      if (a.cell(row, col) != b.cell(row, col)) {
        return "cell " + std::to_string(row) + "," + std::to_string(col) + ": " +
               describeCell(a.cell(row, col)) + " instead of " + describeCell(b.cell(row, col));
      }
    }
    const DamageSpan& da = a.rowDamage(row);
    const DamageSpan& db = b.rowDamage(row);
    if (da.empty() != db.empty() || (!da.empty() && (da.begin != db.begin || da.end != db.end))) {
      return "damage of row " + std::to_string(row);
    }
  }
  const GridCursor& ca = a.cursor();
  const GridCursor& cb = b.cursor();
  if (ca.row != cb.row || ca.col != cb.col) {
    return "cursor " + std::to_string(ca.row) + "," + std::to_string(ca.col) + " instead of " +
           std::to_string(cb.row) + "," + std::to_string(cb.col);
  }
  if (ca.visible != cb.visible) return "cursor visibility";
  if (b.cursorDamaged() && !a.cursorDamaged()) return "cursor damage missing";
  if (direct.pendingWrap() != reference.pendingWrap()) return "pending wrap";
  if (direct.unknownRows() != reference.unknownRows()) return "unknown rows";
  if (!(direct.pen() == reference.pen())) return "pen";
  if (direct.replies() != reference.replies()) {
    return "replies '" + direct.replies() + "' instead of '" + reference.replies() + "'";
  }
  return {};
}

}  // namespace host
