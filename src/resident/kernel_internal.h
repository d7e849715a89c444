#pragma once
// What the parts of the resident kernel share: the status word, calls through the vector
// table and to DOS, the handlers and the pop-up context switch. Only the kernel's .cpp files
// include this.
#include <cstdint>

#include "platform/machine.h"
#include "resident/resident_kernel.h"

namespace resident::kernel_detail {

inline bool hasStatus(const ResidentKernel& k, uint16_t bits) {
  return (k.status & bits) != 0;
}
inline void setStatus(ResidentKernel& k, uint16_t bits) {
  k.status = static_cast<uint16_t>(k.status | bits);
}
inline void clearStatus(ResidentKernel& k, uint16_t bits) {
  k.status = static_cast<uint16_t>(k.status & ~bits);
}
inline bool isDos3(const ResidentKernel& k) {
  return hasStatus(k, kStatusDos3);
}

// INT 21h with AX = ax and the other registers from r; returns the registers DOS answered.
platform::Regs dos(platform::Machine& m, uint16_t ax, platform::Regs r = {});

// Functions 35h and 25h.
platform::FarAddress getVector(platform::Machine& m, uint8_t number);
void setVector(platform::Machine& m, uint8_t number, platform::FarAddress handler);

uint8_t inDosByte(const platform::Machine& m, const ResidentKernel& k);
uint8_t critErrByte(const platform::Machine& m, const ResidentKernel& k);

// The handlers, by vector.
void timerInterrupt(platform::Machine& m, ResidentKernel& k, platform::Regs& r);     // 08h
void keyboardInterrupt(platform::Machine& m, ResidentKernel& k, platform::Regs& r);  // 09h
void diskBios(platform::Machine& m, ResidentKernel& k, platform::Regs& r);           // 13h
void keyboardService(platform::Machine& m, ResidentKernel& k, platform::Regs& r);    // 16h
void dosCall(platform::Machine& m, ResidentKernel& k, platform::Regs& r);            // 21h
void dosIdle(platform::Machine& m, ResidentKernel& k, platform::Regs& r);            // 28h

// Runs the pop-up session inside a DOS context of its own; interrupted holds the registers
// of the interrupted program and gets them back unchanged.
void runPopup(platform::Machine& m, ResidentKernel& k, platform::Regs& interrupted);

}  // namespace resident::kernel_detail
