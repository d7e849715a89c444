/*
 * Converts names between CP437 bytes and UTF-8 and resolves them to host paths. Both directions
 * use one 128-entry table: dosNameToUtf8 indexes it by the byte less 80h, while utf8ToDosName
 * searches it for the character. hostPath converts first, so its tests of the leading characters
 * and the directories it prepends all deal in UTF-8.
 */
#include "platform/dos_names.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/cp437_high.h"
#include "platform/dos.h"
#include "platform/utf8.h"

namespace platform {
namespace {

int highCode(char32_t cp) {
  for (int i = 0; i < 128; ++i)
    if (kCp437High[i] == cp) return 0x80 + i;
  return -1;
}

// $HOME, else the user's entry in the password database; "" when neither tells.
std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  const passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string dosNameToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (code < 0x80) {
      out += ch;
    } else {
      appendUtf8(out, kCp437High[code - 0x80]);
    }
  }
  return out;
}

bool utf8ToDosName(std::string_view utf8, std::string& out) {
  out.clear();
  for (size_t i = 0; i < utf8.size();) {
    if (static_cast<uint8_t>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const Utf8Char c = decodeUtf8(utf8.substr(i));
    // Only a positive length may reach the advance of i below; a zero length would leave the loop
    // on the same byte for ever.
    const int code = c.length > 0 ? highCode(c.codePoint) : -1;
    if (code < 0) return false;
    out += static_cast<char>(code);
    i += static_cast<size_t>(c.length);
  }
  return true;
}

std::string hostPath(const Dos& dos, std::string_view dosName) {
  const std::string name = dosNameToUtf8(dosName);
  // An empty name stays empty; joined to the current directory it would name that directory
  // instead.
  if (name.empty() || name.front() == '/') return name;
  const std::string home = name.starts_with("~/") ? homeDirectory() : "";
  // Only the tilde is dropped, so the slash after it joins the parts: "~/A.TXT" with home
  // "/home/u" gives "/home/u/A.TXT".
  if (!home.empty()) return home + name.substr(1);
  const std::string current = dos.config.currentDirectory ? dos.config.currentDirectory() : "";
  if (current.empty()) return name;
  return current.back() == '/' ? current + name : current + "/" + name;
}

}  // namespace platform
