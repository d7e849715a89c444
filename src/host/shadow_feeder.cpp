#include "host/shadow_feeder.h"

#include <algorithm>
#include <cstring>

namespace host {

ShadowFeeder::ShadowFeeder(VtermPane& pane) : pane_(pane) {
  for (std::vector<char>& slot : slots_) slot.resize(kSlotBytes);
  thread_ = std::thread([this] { run(); });
}

ShadowFeeder::~ShadowFeeder() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ShadowFeeder::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t n = std::min(bytes.size(), kSlotBytes);
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return queued_ < kSlots; });
      const size_t slot = (head_ + queued_) % kSlots;
      std::memcpy(slots_[slot].data(), bytes.data(), n);
      lengths_[slot] = n;
      ++queued_;
    }
    changed_.notify_all();
    bytes.remove_prefix(n);
  }
}

void ShadowFeeder::sync() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ == 0; });
}

void ShadowFeeder::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return queued_ > 0 || ending_; });
    if (queued_ == 0) return;  // ending, and everything fed
    const size_t slot = head_;
    lock.unlock();
    pane_.feed({slots_[slot].data(), lengths_[slot]});
    pane_.clearReplies();
    pane_.takeBells();
    lock.lock();
    head_ = (head_ + 1) % kSlots;
    --queued_;
    changed_.notify_all();
  }
}

}  // namespace host
