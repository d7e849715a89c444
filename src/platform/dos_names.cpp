#include "platform/dos_names.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/dos.h"

namespace platform {
namespace {

// The characters of the CP437 codes 80h-FFh.
constexpr char16_t kHighCharacters[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One character of UTF-8 at text[i] (two or three bytes: every CP437 character fits); its
// length, 0 when malformed.
int decodeUtf8(std::string_view text, size_t i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  const bool twoBytes = (lead & 0xE0) == 0xC0 && lead >= 0xC2;
  const bool threeBytes = (lead & 0xF0) == 0xE0;
  const size_t length = twoBytes ? 2 : threeBytes ? 3 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  cp = twoBytes ? lead & 0x1F : lead & 0x0F;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (byte(i + k) & 0x3F);
  }
  if (threeBytes && cp < 0x800) return 0;  // an overlong form
  return static_cast<int>(length);
}

int highCode(char32_t cp) {
  for (int i = 0; i < 128; ++i)
    if (kHighCharacters[i] == cp) return 0x80 + i;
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
      appendUtf8(out, kHighCharacters[code - 0x80]);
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
    char32_t cp = 0;
    const int length = decodeUtf8(utf8, i, cp);
    const int code = length > 0 ? highCode(cp) : -1;
    if (code < 0) return false;
    out += static_cast<char>(code);
    i += static_cast<size_t>(length);
  }
  return true;
}

std::string hostPath(const Dos& dos, std::string_view dosName) {
  const std::string name = dosNameToUtf8(dosName);
  if (name.empty() || name.front() == '/') return name;
  const std::string home = name.starts_with("~/") ? homeDirectory() : "";
  if (!home.empty()) return home + name.substr(1);
  const std::string current = dos.config.currentDirectory ? dos.config.currentDirectory() : "";
  if (current.empty()) return name;
  return current.back() == '/' ? current + name : current + "/" + name;
}

}  // namespace platform
