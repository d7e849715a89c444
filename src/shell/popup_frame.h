#pragma once
// The frame every pop-up session runs in: what happens before the calculator's key loop
// starts (frame entry) and after it ends (frame exit, export exit).
//
// Invariants:
// - Frame entry and exit each exchange the whole screen with the Face buffer once, so between
//   pop-ups the buffer holds the Face as it was left and during a pop-up the application's
//   screen.
// - Num Lock is forced on from frame entry to frame exit and then restored as it was.
// - The hooks are filled once at start-up by the modules that own what they do; an unset hook
//   does nothing.
namespace shell {

struct Shell;

struct PopupFrameHooks {
  // The tape module: open the tape file at entry when its switch is on, close it at exit.
  void (*openTapeFileIfOn)(Shell& shell) = nullptr;
  void (*closeTapeFileIfOpen)(Shell& shell) = nullptr;
  // The resident kernel: start feeding text to the application as keystrokes.
  void (*feedKeys)(Shell& shell, const char* text) = nullptr;
  void* feedContext = nullptr;  // what the owner of feedKeys needs to reach its feeder
};

// Takes the screen and shows the Face; false when the screen cannot be used (the pop-up ends
// at once and nothing was touched).
bool enterPopupFrame(Shell& shell);
// OFF: gives the application its screen back.
void exitPopupFrame(Shell& shell);
// The export request: the frame exit, then the displayed number is typed into the application.
void exportExitPopupFrame(Shell& shell);
// Hands text to the kernel's keyboard feeder.
void startExport(Shell& shell, const char* text);

}  // namespace shell
