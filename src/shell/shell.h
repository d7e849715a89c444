#pragma once
// The shell's state for one program: the machine it draws on, the program's profile, the
// calculator's hooks and one state struct per shell module. The program has one instance;
// tests build fresh ones.
#include "platform/machine.h"
#include "shell/calculator_hooks.h"
#include "shell/display_line.h"
#include "shell/dos_io.h"
#include "shell/face.h"
#include "shell/key_input.h"
#include "shell/popup_frame.h"
#include "shell/profile.h"
#include "shell/program_file.h"
#include "shell/screen.h"
#include "shell/tape.h"
#include "shell/windows.h"

namespace shell {

struct Shell {
  Shell(platform::Machine& m, const Profile& p, const CalculatorHooks& c)
      : machine(m), profile(p), calculator(c) {}

  platform::Machine& machine;
  const Profile& profile;
  const CalculatorHooks& calculator;

  VideoState video;
  DisplayBuffers display;
  FaceState face;
  WindowState windows;
  KeyInputState keys;
  PopupFrameHooks frame;
  DosFiles files;
  TapeState tape;
  ProgramFileState programFile;
  // The resident kernel serving this program, for the frame's export hook; null when the
  // program runs once.
  void* residentKernel = nullptr;

  bool running = false;       // a keystroke program runs (cleared by R/S and showError)
  bool programEntry = false;  // the calculator is in program-entry mode

  // Filled by the tape module: records the last key line and the result line after
  // showError has put its message in displayText. Unset: errors are not recorded.
  void (*recordErrorOnTape)(Shell& shell) = nullptr;
};

}  // namespace shell
