/*
 * Groups changes of the speaker data bit into beeps: the first change opens a burst and calls
 * onBeep, and later ones only raise the toggle count until time passes.
 */
#include "platform/speaker.h"

namespace platform {

namespace {
constexpr uint8_t kSpeakerData = 0x02;
}

void speakerPortWritten(Speaker& speaker, uint8_t before, uint8_t after) {
  if (((before ^ after) & kSpeakerData) == 0) return;
  ++speaker.toggles;
  if (speaker.inBurst) return;
  speaker.inBurst = true;
  ++speaker.beepCount;
  if (speaker.onBeep) speaker.onBeep();
}

void speakerTimePassed(Speaker& speaker) {
  speaker.inBurst = false;
}

}  // namespace platform
