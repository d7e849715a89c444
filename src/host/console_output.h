#pragma once
// Where the stand-in DOS's character output (the banner, the start-up messages) reaches the
// user's terminal: CP437 bytes shown as their glyphs in UTF-8 when the terminal's locale is
// UTF-8, passed on as they are otherwise.
//
// Invariants:
// - The console's control characters (BEL, BS, TAB, LF, CR) stay control characters; every
//   other byte is a glyph, as the PC's console shows it.
// - Each call writes what it was given before it returns (nothing is held back), so DOS's
//   output and the front end's own writes to the terminal never change places.
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace host {

// The locale's character set as the C library picks it: LC_ALL, else LC_CTYPE, else LANG
// (the first that is set and not empty); true when it names UTF-8 ("UTF-8" or "utf8").
bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang);
// The same for this process's environment.
bool environmentIsUtf8();

// The bytes a CP437 text becomes on the console.
std::string consoleBytes(std::string_view cp437, bool utf8);

// DOS character output to fd.
platform::DosOutput consoleOutput(int fd, bool utf8);

}  // namespace host
