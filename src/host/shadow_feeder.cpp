/*
 * Passes bytes from a calling thread to a parsing thread through a ring of slots, with one mutex
 * guarding the indexes, lengths and flags. Bytes are copied in under the lock but parsed outside
 * it, so the caller can go on queueing during a parse. feeding_ marks the pane as in use while the
 * lock is free, which is why idle() tests it as well as the count.
 */
#include "host/shadow_feeder.h"

#include <algorithm>
#include <cstring>

namespace host {

ShadowFeeder::ShadowFeeder(VtermPane& pane)
    : pane_(pane), slots_(std::make_unique_for_overwrite<char[]>(kSlots * kSlotBytes)) {
  // Started in the body, when the mutex, flags and slots that run() uses at once are constructed.
  thread_ = std::thread([this] { run(); });
}

ShadowFeeder::~ShadowFeeder() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void ShadowFeeder::feed(std::string_view bytes) {
  if (bytes.empty()) return;
  std::unique_lock lock(mutex_);
  if (bytes.size() <= kInlineBytes && idle()) {
    // Nothing is queued and only this thread hands work over: the pane is ours meanwhile.
    feeding_ = true;
    lock.unlock();
    feedPane(bytes);
    lock.lock();
    feeding_ = false;
    return;
  }
  while (!bytes.empty()) {
    const size_t taken = enqueue(bytes);
    bytes.remove_prefix(taken);
    if (taken > 0) continue;
    if (feederAsleep_) {  // full before it was told: it must make the room
      feederAsleep_ = false;
      work_.notify_one();
    }
    callerWaiting_ = true;
    room_.wait(lock, [this] { return queued_ <= kRoomSlots; });
    callerWaiting_ = false;
  }
  const bool wake = feederAsleep_;
  feederAsleep_ = false;
  lock.unlock();
  if (wake) work_.notify_one();
}

size_t ShadowFeeder::enqueue(std::string_view bytes) {
  if (queued_ > 0) {
    const size_t tail = (head_ + queued_ - 1) % kSlots;
    // The slot at head_ is read without the lock while it is fed, so its bytes and length must not
    // change; a new slot is opened even if that one has space.
    const bool inProgress = feeding_ && tail == head_;
    if (!inProgress && lengths_[tail] < kSlotBytes) {
      const size_t n = std::min(bytes.size(), kSlotBytes - lengths_[tail]);
      std::memcpy(slot(tail) + lengths_[tail], bytes.data(), n);
      lengths_[tail] += n;
      return n;
    }
  }
  if (queued_ == kSlots) return 0;
  const size_t next = (head_ + queued_) % kSlots;
  // Feeding 20000 bytes into an empty queue takes slots of 8192, 8192 and 3616.
  const size_t n = std::min(bytes.size(), kSlotBytes);
  std::memcpy(slot(next), bytes.data(), n);
  lengths_[next] = n;
  ++queued_;
  return n;
}

void ShadowFeeder::sync() {
  std::unique_lock lock(mutex_);
  if (idle()) return;
  callerWaiting_ = true;
  room_.wait(lock, [this] { return idle(); });
  callerWaiting_ = false;
}

void ShadowFeeder::feedPane(std::string_view bytes) {
  pane_.feed(bytes);
  pane_.clearReplies();
  pane_.takeBells();
}

void ShadowFeeder::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (queued_ == 0) {
      if (ending_) return;  // everything fed
      feederAsleep_ = true;
      work_.wait(lock);
      feederAsleep_ = false;
    }
    const size_t fed = head_;
    feeding_ = true;
    lock.unlock();
    feedPane({slot(fed), lengths_[fed]});
    lock.lock();
    feeding_ = false;
    // The slot is given up only after its parse; until then it counts as queued and cannot be
    // refilled.
    head_ = (head_ + 1) % kSlots;
    --queued_;
    if (callerWaiting_ && queued_ <= kRoomSlots) room_.notify_one();
  }
}

}  // namespace host
