#pragma once
// A bare machine with the stand-in DOS and a scripted keyboard service, a scratch directory
// on the host, and helpers to make INT 21h calls with names and buffers in far memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/dos.h"
#include "platform/machine.h"
#include "support/temp_dir.h"

namespace platform::testing {

inline constexpr uint16_t kScratchSegment = 0x3000;
inline constexpr uint16_t kNameOffset = 0x0000;
inline constexpr uint16_t kSecondNameOffset = 0x0200;
inline constexpr uint16_t kBufferOffset = 0x1000;

// A scratch directory removed with everything in it, reachable by the unprivileged user of
// the denial tests.
class ScratchDir : public support::TempDir {
 public:
  ScratchDir() : TempDir("tavro-dos") { ::chmod(path().c_str(), 0755); }
};

inline std::string readHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The user without privileges, so that permission bits deny as they do for everyone else.
// Without root the process is such a user already. Returns false when it cannot switch.
inline bool becomeUnprivileged() {
  if (::geteuid() != 0) return true;
  return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

struct DosFixture {
  explicit DosFixture(DosConfig config = {}) : dos(withCapture(std::move(config))) {
    installDos(m, dos);
    m.setVector(0x16, m.registerHandler([this](Machine&, Regs& r) { keyboardService(r); }));
  }

  DosConfig withCapture(DosConfig config) {
    if (!config.output) config.output = [this](std::string_view s) { output += s; };
    return config;
  }

  void keyboardService(Regs& r) {
    ++keyboardCalls;
    if (r.ah() == 0x01) {
      r.zero = keys.empty();
      if (!keys.empty()) r.ax = keys.front();
      return;
    }
    if (r.ah() == 0x00) {
      if (keys.empty() && onEmptyRead) onEmptyRead();
      r.ax = keys.empty() ? 0 : keys.front();
      if (!keys.empty()) keys.pop_front();
    }
  }

  Regs call(uint16_t ax, Regs r = {}) {
    r.ax = ax;
    m.intr(0x21, r);
    return r;
  }

  void putString(uint16_t offset, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
      m.write8(kScratchSegment, static_cast<uint16_t>(offset + i), static_cast<uint8_t>(s[i]));
    m.write8(kScratchSegment, static_cast<uint16_t>(offset + s.size()), 0);
  }

  std::string getBytes(uint16_t offset, size_t n) const {
    std::string s;
    for (size_t i = 0; i < n; ++i)
      s += static_cast<char>(m.read8(kScratchSegment, static_cast<uint16_t>(offset + i)));
    return s;
  }

  // Function ax (3Ch, 3Dxxh, 41h) on the name; returns the registers.
  Regs onName(uint16_t ax, const std::string& name, uint16_t cx = 0) {
    putString(kNameOffset, name);
    Regs r;
    r.ds = kScratchSegment;
    r.dx = kNameOffset;
    r.cx = cx;
    return call(ax, r);
  }

  Regs write(uint16_t handle, const std::string& bytes) {
    putString(kBufferOffset, bytes);
    Regs r;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(bytes.size());
    r.ds = kScratchSegment;
    r.dx = kBufferOffset;
    return call(0x4000, r);
  }

  Regs read(uint16_t handle, uint16_t count) {
    Regs r;
    r.bx = handle;
    r.cx = count;
    r.ds = kScratchSegment;
    r.dx = kBufferOffset;
    return call(0x3F00, r);
  }

  Regs close(uint16_t handle) {
    Regs r;
    r.bx = handle;
    return call(0x3E00, r);
  }

  Regs seek(uint16_t handle, uint8_t method, int32_t offset) {
    Regs r;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
    r.dx = static_cast<uint16_t>(offset);
    return call(static_cast<uint16_t>(0x4200 | method), r);
  }

  uint8_t inDos() const { return m.read8(kDosSegment, kDosInDosOffset); }
  uint8_t critErr() const { return m.read8(kDosSegment, kDosCritErrOffset); }

  // Installs an INT 24h handler that records each call and answers from answers (retry when
  // the list runs out would loop for ever, so it then answers fail).
  struct CriticalCall {
    uint8_t ah, al;
    uint16_t di, bp, si;
    uint8_t critErrByte, inDosByte;
  };
  void answerCriticalErrors(std::deque<uint8_t> answers) {
    criticalAnswers = std::move(answers);
    m.setVector(0x24, m.registerHandler([this](Machine&, Regs& r) {
      criticalCalls.push_back({r.ah(), r.al(), r.di, r.bp, r.si, critErr(), inDos()});
      if (onCriticalError) onCriticalError();
      uint8_t answer = 3;
      if (!criticalAnswers.empty()) {
        answer = criticalAnswers.front();
        criticalAnswers.pop_front();
      }
      r.setAl(answer);
    }));
  }

  Machine m;
  Dos dos;
  std::string output;
  std::deque<uint16_t> keys;
  std::function<void()> onEmptyRead;
  int keyboardCalls = 0;
  std::deque<uint8_t> criticalAnswers;
  std::vector<CriticalCall> criticalCalls;
  std::function<void()> onCriticalError;
};

}  // namespace platform::testing
