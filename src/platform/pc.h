#pragma once
// A whole stand-in PC: the Machine with its devices, BIOS and DOS installed. Tests and the
// programs build one of these; the system's code only ever sees the Machine inside it.
#include <cstdint>
#include <memory>

#include "platform/machine.h"

namespace platform {

enum class VideoAdapterKind { mda, cga, hercules };

struct PcConfig {
  VideoAdapterKind video = VideoAdapterKind::cga;
  uint8_t dosMajor = 3;  // DOS version reported by function 30h
  uint8_t dosMinor = 30;
};

// Owned by Pc; the concrete device types live in their own headers.
struct PcDevices;

class Pc {
 public:
  explicit Pc(const PcConfig& config = {});
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Machine machine;
  PcDevices& devices() { return *devices_; }

 private:
  std::unique_ptr<PcDevices> devices_;
};

}  // namespace platform
