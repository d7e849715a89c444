// Feeds arbitrary application output to a pane writing plain text directly and to one leaving
// everything to libvterm, in the same pieces and with the same resizes. The first bytes choose
// the screen size, the piece size and the rows the pane never saw; a piece ending in 0xFF is
// followed by a resize to the size its next two bytes choose. After every piece the two panes
// must show the same (host/pane_difference.h), or the target aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/pane_difference.h"
#include "host/vterm_pane.h"

namespace {

int sizeFrom(uint8_t byte, int limit) {
  return 1 + byte % limit;
}

void expectSame(host::VtermPane& direct, host::VtermPane& reference) {
  std::string difference = host::paneDifference(direct, reference);
  if (direct.takeBells() != reference.takeBells()) difference = "bells";
  if (!difference.empty()) {
    std::fprintf(stderr, "direct writing differs: %s\n", difference.c_str());
    std::abort();
  }
  direct.clearDamage();
  reference.clearDamage();
  direct.clearReplies();
  reference.clearReplies();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int rows = sizeFrom(data[0], 30);
  const int cols = sizeFrom(data[1], 90);
  host::VtermPane direct(rows, cols);
  host::VtermPane reference(rows, cols, host::VtermPane::Parsing::libvtermOnly);
  direct.setUnknownRows(data[3] % (rows + 1));
  reference.setUnknownRows(data[3] % (rows + 1));
  const size_t chunk = 1 + data[2] % 128;
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, chunk);
    rest.remove_prefix(piece.size());
    direct.feed(piece);
    reference.feed(piece);
    expectSame(direct, reference);
    if (static_cast<uint8_t>(piece.back()) == 0xFF && rest.size() >= 2) {
      const int newRows = sizeFrom(static_cast<uint8_t>(rest[0]), 30);
      const int newCols = sizeFrom(static_cast<uint8_t>(rest[1]), 90);
      direct.resize(newRows, newCols);
      reference.resize(newRows, newCols);
      rest.remove_prefix(2);
      expectSame(direct, reference);
    }
  }
  // What libvterm makes of what follows shows that it was left in the same state.
  const std::string probe =
      "\xCC\x81Q\x1b[6n\x1b[2D\xCC\x81xy\x1b[A\x1b[3Cz\r\nw\x1b[6n"
      "\x1bP$qm\x1b\\\x1b"
      "7\x1b[m\x1b"
      "8v";
  direct.feed(probe);
  reference.feed(probe);
  expectSame(direct, reference);
  return 0;
}
