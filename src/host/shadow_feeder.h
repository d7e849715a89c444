#pragma once
// The shadow screen's parse behind the pass-through: the child's bytes, once written to the
// user's terminal, are handed to a second thread that feeds them to the pane, so that the
// terminal does not wait for the parse.
//
// Invariants:
// - The pane is fed every byte handed over, in order, from the first feed until sync()
//   returns; after sync() and until the next feed, the caller may read and change the pane.
//   Only one side feeds it at a time: the feeding thread, or the caller itself for a chunk of
//   at most kInlineBytes that finds the feeder idle with nothing queued (a keystroke's echo
//   is parsed at once, without waking the thread).
// - The queue is bounded (kSlots slots of kSlotBytes): a chunk fills the last slot not yet
//   being fed before it takes a new one, and feed waits while all are full, so the parse
//   cannot fall behind by more than kSlots * kSlotBytes plus the slot in progress, and sync()
//   never waits longer than the parse of that much.
// - Each side wakes the other only when it sleeps: the feeder when handed work while idle,
//   the caller when it waits in feed or sync and the queue is down to kRoomSlots slots. A
//   steady stream costs no wake-up per chunk.
// - The pane's answers to queries and its bells are dropped after each chunk (the user's
//   terminal has the same bytes and answers and rings itself).
// - An idle feeder sleeps on its condition variable without waking up; destruction feeds what
//   is queued, then ends the thread.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "host/vterm_pane.h"

namespace host {

class ShadowFeeder {
 public:
  static constexpr size_t kSlots = 8;
  static constexpr size_t kSlotBytes = 8 * 1024;
  static constexpr size_t kInlineBytes = 512;
  // A caller waiting for room is woken once this few slots are left queued, so that each
  // wait makes room for several reads rather than one.
  static constexpr size_t kRoomSlots = kSlots / 2;

  explicit ShadowFeeder(VtermPane& pane);
  ~ShadowFeeder();
  ShadowFeeder(const ShadowFeeder&) = delete;
  ShadowFeeder& operator=(const ShadowFeeder&) = delete;

  void feed(std::string_view bytes);
  // Waits until the pane has had every byte handed over.
  void sync();

 private:
  void run();
  bool idle() const { return queued_ == 0 && !feeding_; }
  void feedPane(std::string_view bytes);
  // Copies what fits of bytes into the queue (the lock held); the bytes taken.
  size_t enqueue(std::string_view bytes);

  VtermPane& pane_;
  char* slot(size_t index) { return slots_.get() + index * kSlotBytes; }

  std::unique_ptr<char[]> slots_;  // kSlots slots of kSlotBytes, written only as they fill
  std::array<size_t, kSlots> lengths_{};
  size_t queued_ = 0;  // slots filled and not yet fed, starting at head_
  size_t head_ = 0;
  bool feeding_ = false;        // the slot at head_ (or an inline chunk) is being fed
  bool feederAsleep_ = false;   // the thread waits for work
  bool callerWaiting_ = false;  // the caller waits for room or for the queue to empty
  bool ending_ = false;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable room_;
  std::thread thread_;
};

}  // namespace host
