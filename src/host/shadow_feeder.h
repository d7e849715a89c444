#pragma once
// The shadow screen's parse behind the pass-through: the child's bytes, once written to the
// user's terminal, are handed to a second thread that feeds them to the pane, so that the
// terminal does not wait for the parse.
//
// Invariants:
// - The pane is fed every byte handed over, in order, by the feeding thread only, from the
//   first feed until sync() returns; after sync() and until the next feed, the caller may read
//   and change the pane.
// - The queue is bounded (kSlots chunks of at most kSlotBytes): feed waits while it is full, so
//   the parse cannot fall behind by more than that.
// - The pane's answers to queries and its bells are dropped after each chunk (the user's
//   terminal has the same bytes and answers and rings itself).
// - An idle feeder sleeps on its condition variable without waking up; destruction feeds what
//   is queued, then ends the thread.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "host/vterm_pane.h"

namespace host {

class ShadowFeeder {
 public:
  static constexpr size_t kSlots = 4;
  static constexpr size_t kSlotBytes = 64 * 1024;

  explicit ShadowFeeder(VtermPane& pane);
  ~ShadowFeeder();
  ShadowFeeder(const ShadowFeeder&) = delete;
  ShadowFeeder& operator=(const ShadowFeeder&) = delete;

  void feed(std::string_view bytes);
  // Waits until the pane has had every byte handed over.
  void sync();

 private:
  void run();

  VtermPane& pane_;
  std::array<std::vector<char>, kSlots> slots_;
  std::array<size_t, kSlots> lengths_{};
  size_t queued_ = 0;  // slots filled and not yet fed, starting at head_
  size_t head_ = 0;
  bool ending_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
};

}  // namespace host
