#include "host/shadow_feeder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/vterm_pane.h"

namespace host {
namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

// Numbered items with no line ends: the terminal wraps them, so a byte lost or doubled
// anywhere shifts every later one and shows on the last screen, as does a chunk out of order.
std::string numberedItems(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + ";";
  return text;
}

// The screen a terminal shows after `given`: its text cut into rows of kCols, the last ones.
void expectScreenAfter(const VtermPane& pane, std::string_view given) {
  const size_t textRows = (given.size() + kCols - 1) / kCols;
  const size_t shown = std::min<size_t>(textRows, kRows);
  for (size_t row = 0; row < shown; ++row) {
    const std::string_view expected = given.substr((textRows - shown + row) * kCols, kCols);
    ASSERT_EQ(pane.rowText(static_cast<int>(row)), expected)
        << "row " << row << " after " << given.size() << " bytes";
  }
}

// Chunk sizes around the feeder's limits: inline-sized, a slot, more than the whole queue.
const std::vector<size_t> kChunks = {1,
                                     2,
                                     ShadowFeeder::kInlineBytes,
                                     ShadowFeeder::kInlineBytes + 1,
                                     7,
                                     ShadowFeeder::kSlotBytes,
                                     ShadowFeeder::kSlotBytes + 3,
                                     1,
                                     ShadowFeeder::kSlots* ShadowFeeder::kSlotBytes * 3 + 11,
                                     3,
                                     100,
                                     5000,
                                     1,
                                     1};

TEST(ShadowFeeder, EachSyncLeavesThePaneWithEveryByteGivenInOrder) {
  const std::string text = numberedItems(20000);
  VtermPane pane(kRows, kCols);
  ShadowFeeder feeder(pane);
  size_t given = 0;
  for (int round = 0; round < 3; ++round) {
    for (const size_t size : kChunks) {
      const size_t n = std::min(size, text.size() - given);
      feeder.feed(std::string_view(text).substr(given, n));
      given += n;
      feeder.sync();
      expectScreenAfter(pane, std::string_view(text).substr(0, given));
    }
  }
}

// Small chunks handed over while the feeder is busy join the queue's last slot, never the one
// being fed; the queue fills and the caller waits for room; destruction feeds what is still
// queued. Pausing after each chunk lets the feeder start on it before the next comes.
TEST(ShadowFeeder, ABurstOfMixedChunksArrivesWholeAtSyncAndAtTheEnd) {
  enum class Run { synced, destroyed, pausing };
  const std::string text = numberedItems(60000);
  for (const Run run : {Run::synced, Run::destroyed, Run::pausing}) {
    SCOPED_TRACE(static_cast<int>(run));
    VtermPane pane(kRows, kCols);
    size_t given = 0;
    {
      ShadowFeeder feeder(pane);
      for (size_t i = 0; given < text.size(); ++i) {
        const size_t n = std::min(kChunks[i % kChunks.size()], text.size() - given);
        feeder.feed(std::string_view(text).substr(given, n));
        given += n;
        if (run == Run::pausing) std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      if (run != Run::destroyed) feeder.sync();
    }
    expectScreenAfter(pane, text);
  }
}

}  // namespace
}  // namespace host
