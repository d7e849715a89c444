#pragma once
// How the stand-in DOS turns the names programs give it into host paths, and the code page
// of those names.
//
// Invariants:
// - A DOS name is CP437 bytes, at most kDosNameLength of them; the host path is UTF-8. Bytes
//   below 80h are the same in both; each byte from 80h on is the UTF-8 of its CP437 character
//   (82h is "é"), so a name typed on the PC keyboard reaches the file system as it was typed.
// - A name starting "~/" is taken in the home directory ($HOME, else the password database's;
//   with neither it stays a relative name like any other); any other relative name in
//   the current directory the configuration names (Dos::config.currentDirectory), or in the
//   host process's own when it names none. Absolute names are taken as they are.
// - utf8ToDosName inverts dosNameToUtf8 for every name it produced; a text that is not UTF-8
//   or holds a character CP437 lacks has no DOS name.
#include <string>
#include <string_view>

namespace platform {

struct Dos;

// The longest name (without its terminating NUL) a DOS call takes.
inline constexpr int kDosNameLength = 128;

std::string dosNameToUtf8(std::string_view cp437);
// false when the text has no DOS name (out is then unspecified).
bool utf8ToDosName(std::string_view utf8, std::string& out);

// The host path of a DOS name: code page, home directory and current directory applied.
std::string hostPath(const Dos& dos, std::string_view dosName);

}  // namespace platform
