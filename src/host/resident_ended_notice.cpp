/*
 * Overwrites just the characters in the frame's bottom row, so those cells keep whatever else they
 * hold.
 */
#include "host/resident_ended_notice.h"

namespace host {

void showApplicationEnded(const Residence& r, Frame& frame) {
  if (!r.popup || !r.app.endStatus || frame.rows == 0) return;
  const int row = frame.rows - 1;
  for (size_t i = 0; i < kApplicationEndedNotice.size(); ++i) {
    const int column = static_cast<int>(i) + 1;
    // A narrower frame cuts the text off.
    if (column >= frame.columns) return;
    frame.at(row, column).ch = static_cast<uint8_t>(kApplicationEndedNotice[i]);
  }
}

}  // namespace host
