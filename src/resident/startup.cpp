/*
 * Prints the banner, then runs one session, reports a copy already resident, or installs one.
 * Sessions and installation arrive as callbacks; text and the check word's interrupt go through
 * the shell. The resident check precedes installation, so a second copy is not stacked on the
 * first.
 */
#include "resident/startup.h"

#include <cstring>

#include "resident/banner.h"
#include "shell/dos_io.h"

namespace resident {
namespace {

constexpr const char* kNotResidentText =
    "Staying resident is not available in this build: running once.\r\n";

void setExportText(shell::Shell& shell, const char* text) {
  // The last byte is never written, so it must already be zero to end a text that fills the rest.
  std::strncpy(shell.display.exportText, text, sizeof shell.display.exportText - 1);
}

bool copyIsResident(shell::Shell& shell) {
  platform::Regs r;
  r.ax = shell.profile.checkWord;
  shell.machine.intr(0x16, r);
  return r.ax == kInstalledReply;
}

// The banner's lines end with a newline; DOS wants CR LF.
std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // "a\nb" becomes "a\r\nb"; a CR already present would be doubled.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

void printText(shell::Shell& shell, std::string_view text) {
  shell::writeStandardOutput(shell, text);
}

int startUp(shell::Shell& shell, const Settings& settings, const StartupCalls& calls) {
  const shell::Profile& profile = shell.profile;
  printText(shell, "\r\n" + withCrLf(banner(profile, settings.hotkeyMask)) + "\r\n");
  setExportText(shell, "0.00");
  if (!settings.popupMode || !calls.installResident) {
    if (settings.popupMode) printText(shell, kNotResidentText);
    calls.runSession();
    return 0;
  }
  if (copyIsResident(shell)) {
    printText(shell, installedText(profile) + "\r\n");
    return 0;
  }
  const int status = calls.installResident();
  // Zero and above is the finished residence's exit status, passed on unchanged; -1 would print
  // the failure text and exit with 1.
  if (status >= 0) return status;
  printText(shell, loadFailedText(profile) + "\r\n");
  return 1;
}

}  // namespace resident
