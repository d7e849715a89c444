#pragma once
// The error beep: the speaker driven directly through port 61h, with the timer gate off, so
// it sounds the same whatever the timer is programmed to.
namespace shell {

struct Shell;

void beep(Shell& shell);

}  // namespace shell
