#pragma once
// The shell's file and printer routines over DOS (INT 21h). All file work shares one DOS
// handle: the tape file, or a program file while it is loaded or saved.
//
// Invariants:
// - Every routine installs the shell's critical-error handler (INT 24h) for its DOS calls
//   and puts the previous one back before it returns, so a disk or printer failure is
//   answered by the Retry/Abort box and never by the DOS default, and the interrupted
//   program is never aborted. errorFlag is cleared when the handler is installed and set by
//   Abort.
// - printChar also points Ctrl-C (INT 23h) at a handler that does nothing for its DOS call.
// - Bytes and names reach DOS through a transfer area in the program's own memory block.
// - Return values: 0 is success; the routines answering "0 or 1" return 1 on any failure,
//   the "0 or DOS error" ones the DOS error code; byte counts are -1 on failure.
// - The shared handle only ever holds a file: an open that DOS answers with a device (a FIFO,
//   a character device, a socket on the host) is closed at once and fails as a file not found.
#include <cstdint>
#include <string_view>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/machine.h"

namespace shell {

struct Shell;

inline constexpr int kBoxRows = 6;
inline constexpr int kBoxColumns = 30;

struct DosFiles {
  uint16_t handle = 0;  // the shared DOS handle, valid while open
  bool open = false;    // closeFile closes nothing else (a handle not ours, or stdin)
  bool errorFlag = false;
  platform::FarAddress savedCriticalError{};
  platform::FarAddress savedCtrlC{};
  // Registered on first use.
  platform::FarAddress criticalErrorHandler{};
  platform::FarAddress quietCtrlC{};
  platform::FarAddress transfer{};
  // The critical-error box image (characters, then attributes).
  uint8_t box[2 * kBoxRows * kBoxColumns] = {};
};

// Prints ch on the printer; 0 when printed, 1 when the user gave the character up.
int printChar(Shell& shell, uint8_t ch);
// Opens name for reading and writing at its end, creating it when it does not exist: 0 or 1.
int openAppend(Shell& shell, const char* name);
// Opens an existing file for reading and writing: 0 or the DOS error code.
int openExisting(Shell& shell, const char* name);
// Opens an existing file for reading only (a read-only program file loads): 0 or the DOS
// error code.
int openReadOnly(Shell& shell, const char* name);
// Creates name, or truncates it, with normal attributes: 0 or 1.
int createFile(Shell& shell, const char* name);
// The room a unique file's name needs after its directory (DOS writes it there).
inline constexpr int kUniqueNameRoom = 13;
// Creates a new file of a name nobody can foresee in directory (ending in "/", or empty for
// the current one) and opens it as the shared handle; name receives its full name: 0 or 1.
int createUniqueFile(Shell& shell, const char* directory,
                     char (&name)[platform::kDosNameLength + 1]);
// The DOS attributes of the file name gives (platform::kAttr...): 0 or the DOS error code.
int fileAttributes(Shell& shell, const char* name, uint16_t& attributes);
// Reads up to n bytes: the number read (0 at the end of the file), or -1.
int readBytes(Shell& shell, uint8_t* buffer, int n);
// Writes n bytes: 0, or 1 when DOS reports an error or writes fewer bytes (a full disk).
int writeBytes(Shell& shell, const uint8_t* buffer, int n);
// Writes n bytes of the tape: 0, or -1 on an error, a short write or Abort.
int writeTapeBytes(Shell& shell, const uint8_t* buffer, int n);
// Closes the shared handle: 0 or 1 (also when no file is open).
int closeFile(Shell& shell);
// Renames from to to, replacing an existing to as DOS's rename does (it keeps the place and
// permission bits of the file it replaces, and refuses one that is no regular file or that
// the user may not write): 0 or the DOS error code.
int renameFile(Shell& shell, const char* from, const char* to);
// Deletes name: 0 or the DOS error code.
int deleteFile(Shell& shell, const char* name);
// Writes text to standard output (DOS handle 1: the console unless redirected): 0 or 1.
int writeStandardOutput(Shell& shell, std::string_view text);

}  // namespace shell
