// Feeds arbitrary application output into the pane. The first bytes choose the screen size
// and where the input is split into feeds and resizes, so sequences cut across reads and
// screens that change size under them are explored too. The pane must never crash, and the
// grid must stay consistent: the cursor on the screen, wide characters whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/vterm_pane.h"

namespace {

int sizeFrom(uint8_t byte, int limit) {
  return 1 + byte % limit;
}

void checkGrid(const host::CellGrid& grid) {
  const host::GridCursor& cursor = grid.cursor();
  if (cursor.row < 0 || cursor.row >= grid.rows() || cursor.col < 0 || cursor.col >= grid.cols()) {
    std::abort();
  }
  for (int row = 0; row < grid.rows(); ++row) {
    for (int col = 0; col < grid.cols(); ++col) {
      const int width = grid.cell(row, col).width;
      const bool tailFollows = col + 1 < grid.cols() && grid.cell(row, col + 1).width == 0;
      const bool headBefore = col > 0 && grid.cell(row, col - 1).width == 2;
      if (width == 2 && !tailFollows) std::abort();
      if (width == 0 && !headBefore) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  host::VtermPane pane(sizeFrom(data[0], 60), sizeFrom(data[1], 200));
  const size_t chunk = 1 + data[2] % 64;
  std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, chunk);
    rest.remove_prefix(piece.size());
    pane.feed(piece);
    const uint8_t last = static_cast<uint8_t>(piece.back());
    if (last == 0xFF && rest.size() >= 2) {  // a resize between two reads
      pane.resize(sizeFrom(static_cast<uint8_t>(rest[0]), 60),
                  sizeFrom(static_cast<uint8_t>(rest[1]), 200));
      rest.remove_prefix(2);
    }
    pane.clearReplies();
  }
  checkGrid(pane.grid());
  for (int row = 0; row < pane.grid().rows(); ++row) pane.rowText(row);
  if (const auto window = host::machineWindow(pane.grid())) {
    host::PcTextPage page;
    host::copyMachineWindow(pane.grid(), *window, platform::VideoAdapterKind::cga, page);
  }
  return 0;
}
