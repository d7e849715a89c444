/*
 * Builds the devices and connects them to the machine, then forwards each machine wait to the
 * current event source. The callbacks hold references to the devices and to this object, so both
 * must stay at a fixed address.
 */
#include "platform/pc.h"

#include "platform/bios.h"
#include "platform/event_pump.h"
#include "platform/pc_devices.h"

namespace platform {

Pc::Pc(const PcConfig& config)
    : dos(dosConfigFromEnvironment(config.dosMajor, config.dosMinor)),
      config_(config),
      devices_(std::make_unique<PcDevices>()) {
  PcDevices& d = *devices_;
  d.video.kind = config.video;
  d.mouse.installed = config.mouse;
  installPic(machine, d.pic);
  installKeyboardController(machine, d.keyboard, d.pic, d.speaker);
  installVideoAdapter(machine, d.video);
  installBios(machine, d, config);
  installMouseDriver(machine, d.mouse);
  installDos(machine, dos);
  machine.setEventPump([this](Machine&, WaitFor what) { return pump(what); });
}

Pc::~Pc() = default;

bool Pc::pump(WaitFor what) {
  // Closes the beep burst even when no source is set, so a wait always separates two beeps.
  speakerTimePassed(devices_->speaker);
  if (source_ == nullptr) return false;
  return source_->waitForEvents(*this, what);
}

}  // namespace platform
