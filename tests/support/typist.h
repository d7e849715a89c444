#pragma once
// A calculator's keys typed as a user types them, for the session rigs: each wait for input
// takes the next step of the script (a keystroke as scan codes, or a look at the screen), a
// running program's looks at the keyboard (polls) get only keys typed "during the run", and
// time waits get their ticks at once. A program that never stops is counted in stuckRuns and
// stopped with Esc; when the script is used up Esc ends the session as OFF.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>

#include "platform/event_pump.h"
#include "platform/pc.h"
#include "platform/us_keyboard.h"
#include "shell/shell.h"

namespace support {

class Typist : public platform::EventSource {
 public:
  explicit Typist(const shell::Shell& shell) : shell_(shell) {}

  void keystroke(const platform::ScanCodes& codes, bool duringRun) {
    steps_.push_back({codes, nullptr, duringRun});
  }
  // Runs at the next wait in place of a keystroke (a look at the screen).
  void look(std::function<void()> f) { steps_.push_back({{}, std::move(f), false}); }

  bool waitForEvents(platform::Pc& pc, platform::WaitFor what) override {
    switch (what) {
      case platform::WaitFor::time:
        platform::deliverTick(pc);
        return true;
      case platform::WaitFor::poll:
        return poll(pc);
      case platform::WaitFor::input:
        runningPolls_ = 0;
        if (!steps_.empty()) return takeStep(pc);
        if (++dryWaits_ > kDryWaitLimit) {
          ADD_FAILURE() << "the calculator kept reading keys after the script ended";
          std::abort();
        }
        return typeEsc(pc);
    }
    return false;
  }

  int stuckRuns = 0;

 private:
  static constexpr int kRunPollLimit = 20000;
  static constexpr int kDryWaitLimit = 1000;

  struct Step {
    platform::ScanCodes codes;
    std::function<void()> look;
    bool duringRun;
  };

  // A running program looks at the keyboard: only keys typed "during the run" arrive then.
  bool poll(platform::Pc& pc) {
    if (!steps_.empty() && steps_.front().duringRun) return takeStep(pc);
    if (!shell_.running || ++runningPolls_ < kRunPollLimit) return true;
    ++stuckRuns;
    runningPolls_ = 0;
    return typeEsc(pc);
  }

  bool takeStep(platform::Pc& pc) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.look) {
      step.look();
    } else {
      platform::deliverScanCodes(pc, step.codes.view());
    }
    return true;
  }

  static bool typeEsc(platform::Pc& pc) {
    platform::deliverScanCodes(pc, platform::usKeyboard::keystroke(platform::PcKey::esc).view());
    return true;
  }

  const shell::Shell& shell_;
  std::deque<Step> steps_;
  int runningPolls_ = 0;
  int dryWaits_ = 0;
};

}  // namespace support
