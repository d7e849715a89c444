#pragma once
// A whole stand-in PC: the Machine with its devices, BIOS and DOS installed. Tests and the
// programs build one of these; the system's code only ever sees the Machine inside it.
//
// Invariants:
// - After construction the machine is as after boot: interrupt controller, keyboard
//   controller, speaker, the chosen display adapter and the mouse are on their ports; the
//   BIOS vectors and data area are set (video mode 3 on CGA, 7 on MDA and Hercules), and
//   DOS is installed over them.
// - The machine's event pump asks the event source set with `setEventSource`; without one,
//   `Machine::waitForEvent` reports that nothing will ever arrive.
#include <cstdint>
#include <memory>

#include "platform/dos.h"
#include "platform/machine.h"

namespace platform {

enum class VideoAdapterKind { mda, cga, hercules };

struct PcConfig {
  VideoAdapterKind video = VideoAdapterKind::cga;
  bool mouse = false;    // a mouse and its INT 33h driver are present
  uint8_t dosMajor = 3;  // DOS version reported by function 30h
  uint8_t dosMinor = 30;
};

// Owned by Pc; defined in platform/pc_devices.h, the concrete devices in their own headers.
struct PcDevices;
class EventSource;

class Pc {
 public:
  explicit Pc(const PcConfig& config = {});
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  Machine machine;
  // The stand-in DOS: version from the config, printer from TAV_PRINTER.
  Dos dos;
  PcDevices& devices() { return *devices_; }
  const PcConfig& config() const { return config_; }

  // The outside world; not owned, must outlive its use. nullptr: nothing ever arrives.
  void setEventSource(EventSource* source) { source_ = source; }

 private:
  bool pump(WaitFor what);

  PcConfig config_;
  std::unique_ptr<PcDevices> devices_;
  EventSource* source_ = nullptr;
};

}  // namespace platform
