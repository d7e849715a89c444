/*
 * Picks UTF-8 or plain CP437 from the locale settings, then passes each piece of DOS output
 * through consoleBytes before writing it to the terminal.
 */
#include "host/console_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/cp437.h"
#include "host/write_all.h"

namespace host {
namespace {

bool isConsoleControl(uint8_t byte) {
  switch (byte) {
    case '\a':
    case '\b':
    case '\t':
    case '\n':
    case '\r':
      return true;
  }
  return false;
}

// Hyphens are dropped and ASCII capitals lowered before the search, so en_US.UTF-8 becomes
// en_us.utf8 and matches.
bool namesUtf8(std::string_view locale) {
  std::string folded;
  for (char c : locale) {
    if (c == '-') continue;
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return folded.find("utf8") != std::string::npos;
}

}  // namespace

bool localeIsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
  // The first non-empty value decides alone: LC_ALL=C gives false even when LANG names UTF-8.
  for (const char* value : {lcAll, lcCtype, lang})
    if (value != nullptr && *value != '\0') return namesUtf8(value);
  return false;
}

bool environmentIsUtf8() {
  return localeIsUtf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

std::string consoleBytes(std::string_view cp437, bool utf8) {
  if (!utf8) return std::string(cp437);
  std::string out;
  for (const char c : cp437) {
    const auto byte = static_cast<uint8_t>(c);
    if (isConsoleControl(byte)) {
      out += c;
    } else {
      out += cp437Utf8(byte);
    }
  }
  return out;
}

platform::DosOutput consoleOutput(int fd, bool utf8) {
  // fd and utf8 are captured by value; the descriptor must stay open for as long as the returned
  // function is used.
  return [fd, utf8](std::string_view cp437) { writeAll(fd, consoleBytes(cp437, utf8)); };
}

}  // namespace host
