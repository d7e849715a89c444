/*
 * Turns the command line into Settings by way of a table of options, and writes the usage text
 * from the same table. parseOptions first checks the arguments before "--" and applies them only
 * when none has a fault, through the function each table entry carries. Slash arguments match by
 * prefix and are dropped when nothing fits, while dash arguments must name an option in full and
 * stop parsing when they do not. The apply functions write into Settings; the takes functions only
 * judge a value.
 */
#include "resident/options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace resident {
namespace {

// Changes ASCII letters only, whatever the locale.
char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// "/tapefile=x" is "/TAPEFILE=x"; only the name part is upper-cased, the value keeps its case.
std::string canonicalName(const std::string& arg) {
  std::string_view text = arg;
  // Drops the leading slash, so the argument must not be empty; parseOptions passes only arguments
  // that begin with one.
  text.remove_prefix(1);
  const size_t equals = text.find('=');
  std::string name = "/";
  for (char c : text.substr(0, equals)) name += upper(c);
  if (equals != std::string_view::npos) name += text.substr(equals);
  return name;
}

// What an argument in the slash form must begin with to be the option.
std::string slashPrefix(const Option& option) {
  std::string prefix(option.name);
  // The "=" belongs to the prefix here, so a required option written without it matches nothing
  // and is ignored.
  if (option.value == OptionValue::required) prefix += '=';
  return prefix;
}

// The value a matched slash argument hands to apply: what follows the name and its "=".
std::string_view slashValue(const Option& option, std::string_view rest) {
  switch (option.value) {
    case OptionValue::none:
    case OptionValue::required:
      return rest;
    case OptionValue::optional:
      // "=abc" hands over "abc"; text that follows the name without "=" counts as no value.
      return rest.starts_with("=") ? rest.substr(1) : std::string_view();
  }
  return rest;
}

// The first entry whose prefix fits wins and the search ends. Table order therefore matters: an
// entry whose name is the beginning of another's must stand after it, or it takes the other's
// arguments.
void applySlashForm(Settings& settings, OptionTable options, const std::string& arg) {
  const std::string name = canonicalName(arg);
  for (const Option& option : options) {
    const std::string prefix = slashPrefix(option);
    if (!std::string_view(name).starts_with(prefix)) continue;
    option.apply(settings, slashValue(option, std::string_view(name).substr(prefix.size())));
    return;
  }
}

Radix radixOf(char letter) {
  switch (upper(letter)) {
    case 'H':
      return Radix::hexadecimal;
    case 'D':
      return Radix::decimal;
    case 'O':
      return Radix::octal;
    case 'B':
      return Radix::binary;
    case 'F':
      return Radix::floatMode;
    default:
      return Radix::unchanged;
  }
}

// The option's two forms as the usage text shows them: "/TAPEFILE=f" and "--tapefile=f".
std::string slashForm(const Option& option) {
  std::string text(option.name);
  if (option.value == OptionValue::required) text.append("=").append(option.valueName);
  if (option.value == OptionValue::optional) text.append("[=").append(option.valueName) += ']';
  return text;
}

std::string dashForm(const Option& option) {
  std::string text = "--";
  for (char c : option.name.substr(1)) text += lower(c);
  if (option.value == OptionValue::required) text.append("=").append(option.valueName);
  if (option.value == OptionValue::optional) text.append("[=").append(option.valueName) += ']';
  return text;
}

// The option a dash argument names ("--wsize=8", "-h"), or null.
const Option* dashOption(OptionTable options, std::string_view arg) {
  // The short form is exactly one dash and one character, compared with its case. Excluding a
  // second dash keeps "--" out.
  if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
    for (const Option& option : options)
      if (option.shortName == arg[1]) return &option;
    return nullptr;
  }
  if (!arg.starts_with("--")) return nullptr;
  // In "--wsize=8" the "=" is at 7, so 5 characters are taken: "wsize". Without "=" the count
  // stays huge and substr cuts it at the end of the argument.
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  for (const Option& option : options) {
    const std::string_view own = option.name.substr(1);
    // Only the argument's letters are raised, so names in the table must be upper-case. Equal
    // length is required, so a shortened name is unknown here.
    if (name.size() == own.size() && std::equal(name.begin(), name.end(), own.begin(),
                                                [](char a, char b) { return upper(a) == b; }))
      return &option;
  }
  return nullptr;
}

// What follows "=" in a dash argument, or nothing when it has no "=".
std::optional<std::string_view> dashValue(std::string_view arg) {
  const size_t equals = arg.find('=');
  // "--name=" yields an empty value, which is not the same as no value: dashFault refuses it for
  // an option that takes none.
  if (equals == std::string_view::npos || !arg.starts_with("--")) return std::nullopt;
  return arg.substr(equals + 1);
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Why a dash-form argument cannot be taken; empty when it can.
std::string dashFault(OptionTable options, std::string_view arg) {
  const Option* option = dashOption(options, arg);
  if (option == nullptr) return "unknown option " + quoted(arg);
  const std::string name(arg.substr(0, arg.find('=')));
  const std::optional<std::string_view> value = dashValue(arg);
  switch (option->value) {
    case OptionValue::none:
      if (value) return "option " + quoted(name) + " takes no value";
      return {};
    case OptionValue::optional:
      return {};
    case OptionValue::required:
      if (!value || value->empty())
        return "option " + quoted(name) + " needs a value (" + dashForm(*option) + ")";
      // An entry without a takes function accepts any value that is not empty. Optional values are
      // never tested.
      if (option->takes != nullptr && !option->takes(*value))
        return "bad value " + quoted(*value) + " for option " + quoted(name);
      return {};
  }
  return {};
}

// Why an argument before "--" cannot be taken; empty when it can. Slash forms follow the
// design's rules (anything is taken, a name matching nothing is ignored).
std::string argumentFault(OptionTable options, const std::string& arg) {
  if (arg.starts_with("/")) return {};
  if (arg.starts_with("-")) return dashFault(options, arg);
  return "unexpected argument " + quoted(arg) + " (a command to host follows '--')";
}

void applyDashForm(Settings& settings, OptionTable options, const std::string& arg) {
  const Option* option = dashOption(options, arg);
  if (option == nullptr) return;
  // A missing value arrives as an empty one, so apply cannot tell "--name" from "--name=".
  option->apply(settings, dashValue(arg).value_or(std::string_view()));
}

std::string dashForms(const Option& option) {
  if (option.shortName == 0) return dashForm(option);
  return dashForm(option) + ", -" + option.shortName;
}

// Leaves at least one blank after the text even when it is too wide: 20 characters in a width of
// 14 become 21. optionLines relies on that closing blank.
std::string padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size() + 1), ' ');
  return text;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search goes on behind the inserted text. Without that, replacing a newline by a newline
  // and blanks would find its own result forever. The text sought must not be empty.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string helpOf(const Option& option, const shell::Profile& profile) {
  std::string help(option.help);
  replaceAll(help, "{tapefile}", profile.defaultTapeFile);
  replaceAll(help, "{letter}", std::string(1, profile.hotkeyLetter));
  replaceAll(help, "{program}", profile.programName);
  return help;
}

constexpr size_t kSlashColumn = 14;
constexpr size_t kDashColumn = 15;

std::string optionLines(const Option& option, const shell::Profile& profile) {
  constexpr size_t kHelpColumn = 2 + kSlashColumn + kDashColumn;
  std::string lines =
      "  " + padded(slashForm(option), kSlashColumn) + padded(dashForms(option), kDashColumn);
  const std::string continuation = "\n" + std::string(kHelpColumn, ' ');
  // Forms too wide for their columns get their text on the next line, in the text's column.
  if (lines.size() > kHelpColumn) lines.replace(lines.size() - 1, 1, continuation);
  std::string help = helpOf(option, profile);
  // Done after the placeholders are filled in, so line breaks in the help are indented to the help
  // column as well.
  replaceAll(help, "\n", continuation);
  return lines.append(help).append("\n");
}

}  // namespace

void applyNopop(Settings& s, std::string_view) {
  s.popupMode = false;
}
void applyMono(Settings& s, std::string_view) {
  s.mono = true;
}
void applyMouse(Settings& s, std::string_view) {
  s.mouse = true;
}
void applyRedraw(Settings& s, std::string_view) {
  s.redraw = true;
}
// Writes the same field as applyAlt, so when both are given the one applied last holds, which is
// the one further left on the command line.
void applyAltCtrl(Settings& s, std::string_view) {
  s.hotkeyMask = kHotkeyAltCtrl;
}
void applyAlt(Settings& s, std::string_view) {
  s.hotkeyMask = kHotkeyAlt;
}
void applyTapeFile(Settings& s, std::string_view value) {
  // Copied, because for a slash argument the view points into a string that is gone once
  // applySlashForm returns.
  s.tapeFileName = std::string(value);
}
void applyBatch(Settings& s, std::string_view value) {
  // The flag is kept apart from the file name, since the option may come with an empty value.
  s.batch = true;
  s.batchFile = std::string(value);
}
void applyKeep(Settings& s, std::string_view value) {
  s.keep = true;
  s.keepFile = std::string(value);
}
void applyTmux(Settings& s, std::string_view value) {
  s.tmux = true;
  s.tmuxPane = std::string(value);
}
void applyTmuxBind(Settings& s, std::string_view) {
  s.tmuxBind = true;
}
void applyScreen(Settings& s, std::string_view) {
  s.screen = true;
}
// A size of one byte or more; the slash form's bad value changes nothing.
void applyBatchLimit(Settings& s, std::string_view value) {
  // Tested as a whole first, because from_chars alone would store 12 from "12x".
  if (takesBatchLimit(value))
    std::from_chars(value.data(), value.data() + value.size(), s.batchLimit);
}
bool takesBatchLimit(std::string_view value) {
  size_t bytes = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
  // The number must reach the end of the text: "12x" is refused, and so are an overflowing number
  // and zero.
  return !value.empty() && error == std::errc() && end == value.data() + value.size() && bytes > 0;
}
void applyHelp(Settings& s, std::string_view) {
  s.help = true;
}
void applyVersion(Settings& s, std::string_view) {
  s.version = true;
}
void applySci(Settings& s, std::string_view) {
  s.scientificSci = true;
}

void applyWordSize(Settings& s, std::string_view value) {
  // Assigned in every case, so a bad slash value sets 16 instead of keeping the former size.
  s.wordSize = wordSizeOption(value);
}

// The dash form takes 0..64 in plain decimal digits.
bool takesWordSize(std::string_view value) {
  unsigned size = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
  // A sign is refused too, as from_chars reads none into an unsigned number.
  return !value.empty() && error == std::errc() && end == value.data() + value.size() && size <= 64;
}

// The slash form takes the first letter; a letter that names no base changes nothing.
void applyRadix(Settings& s, std::string_view value) {
  const Radix radix = value.empty() ? Radix::unchanged : radixOf(value[0]);
  if (radix != Radix::unchanged) s.radix = radix;
}

// The dash form takes a base's name or its beginning, in any case: "h", "Hex", "float".
bool takesRadix(std::string_view value) {
  // The five names begin with different letters, so the first letter, which is all applyRadix
  // looks at, is enough to tell them apart.
  for (std::string_view name : {"HEXADECIMAL", "DECIMAL", "OCTAL", "BINARY", "FLOAT"}) {
    if (value.empty() || value.size() > name.size()) continue;
    if (std::equal(value.begin(), value.end(), name.begin(),
                   [](char a, char b) { return upper(a) == b; }))
      return true;
  }
  return false;
}

// Reads leading digits and ignores what follows them, so "12abc" gives 12. Both "0" and "-0" mean
// 64; empty text, "-5", "65" and an overflowing number all fall back to 16.
int wordSizeOption(std::string_view text) {
  uint64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const bool negative = first != last && *first == '-';
  if (negative) ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (end == first || error != std::errc()) return 16;
  if (negative && value != 0) return 16;  // read as unsigned: far above 64
  if (value == 0) return 64;
  return value > 64 ? 16 : static_cast<int>(value);
}

// Checking runs from left to right and stops at the first fault, so that one is reported. No
// option has been applied by then, though the command after "--" is already stored.
ParsedOptions parseOptions(OptionTable options, std::span<const std::string> args) {
  ParsedOptions parsed;
  auto end = std::find(args.begin(), args.end(), std::string("--"));
  if (end != args.end()) parsed.settings.command.assign(end + 1, args.end());
  for (auto it = args.begin(); it != end && parsed.error.empty(); ++it)
    parsed.error = argumentFault(options, *it);
  if (!parsed.error.empty()) return parsed;
  // Applied from right to left, so of repeated options the leftmost wins: "--wsize=8 --wsize=32"
  // sets 32 first and ends with 8.
  for (auto it = std::make_reverse_iterator(end); it != args.rend(); ++it) {
    if (it->starts_with("/"))
      applySlashForm(parsed.settings, options, *it);
    else
      applyDashForm(parsed.settings, options, *it);
  }
  return parsed;
}

std::string usageText(const shell::Profile& profile, OptionTable options, std::string_view about,
                      std::string_view keys) {
  std::string text =
      "usage: " + std::string(profile.programName) + " [options] [-- command [argument...]]\n";
  text.append(about).append("\n");
  text += "Options (the slash and the dash forms are the same; names in any case):\n";
  for (const Option& option : options) text += optionLines(option, profile);
  // The keys text is added as it stands after a blank line, so a closing newline has to come from
  // the caller.
  return text.append("\n").append(keys);
}

}  // namespace resident
