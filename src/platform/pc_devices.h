#pragma once
// The devices of one stand-in PC, owned by its Pc. Tests read them back to see what the
// system's code programmed (CRTC registers, mode byte, beeps, the mouse).
#include "platform/keyboard_controller.h"
#include "platform/mouse.h"
#include "platform/pic.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace platform {

struct PcDevices {
  Pic pic;
  KeyboardController keyboard;
  Speaker speaker;
  VideoAdapter video;
  Mouse mouse;
};

}  // namespace platform
