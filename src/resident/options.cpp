#include "resident/options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace resident {
namespace {

enum class Option {
  nopop,
  mono,
  sci,
  mouse,
  wsize,
  altCtrl,
  alt,
  radix,
  tapefile,
  batch,
  screen,
  help,
  version
};

struct OptionName {
  Option option;
  std::string_view name;  // upper case, slash form; a trailing "=" takes a value
};

// The order of trial: "/ALT-CTRL" before its prefix "/ALT".
constexpr OptionName kProgrammerOptions[] = {
    {Option::nopop, "/NOPOP"},   {Option::mono, "/MONO"},          {Option::mouse, "/MOUSE"},
    {Option::wsize, "/WSIZE="},  {Option::altCtrl, "/ALT-CTRL"},   {Option::alt, "/ALT"},
    {Option::radix, "/RADIX="},  {Option::tapefile, "/TAPEFILE="}, {Option::batch, "/BATCH"},
    {Option::screen, "/SCREEN"}, {Option::help, "/HELP"},          {Option::version, "/VERSION"},
};
constexpr OptionName kFinancialOptions[] = {
    {Option::nopop, "/NOPOP"},      {Option::mono, "/MONO"},     {Option::mouse, "/MOUSE"},
    {Option::altCtrl, "/ALT-CTRL"}, {Option::alt, "/ALT"},       {Option::tapefile, "/TAPEFILE="},
    {Option::batch, "/BATCH"},      {Option::screen, "/SCREEN"}, {Option::help, "/HELP"},
    {Option::version, "/VERSION"},
};
constexpr OptionName kScientificOptions[] = {
    {Option::nopop, "/NOPOP"},        {Option::mono, "/MONO"},        {Option::sci, "/SCI"},
    {Option::mouse, "/MOUSE"},        {Option::altCtrl, "/ALT-CTRL"}, {Option::alt, "/ALT"},
    {Option::tapefile, "/TAPEFILE="}, {Option::batch, "/BATCH"},      {Option::screen, "/SCREEN"},
    {Option::help, "/HELP"},          {Option::version, "/VERSION"},
};

std::span<const OptionName> optionsOf(Program program) {
  switch (program) {
    case Program::programmer:
      return kProgrammerOptions;
    case Program::financial:
      return kFinancialOptions;
    case Program::scientific:
      return kScientificOptions;
  }
  return {};
}

// "--tapefile=x" is "/TAPEFILE=x"; only the name part is upper-cased, the value keeps its case.
std::string canonicalName(const std::string& arg) {
  std::string_view text = arg;
  if (text.starts_with("--"))
    text.remove_prefix(2);
  else if (text.starts_with("/"))
    text.remove_prefix(1);
  else
    return {};
  const size_t equals = text.find('=');
  std::string name = "/";
  for (char c : text.substr(0, equals))
    name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (equals != std::string_view::npos) name += text.substr(equals);
  return name;
}

Radix radixOption(std::string_view value) {
  if (value.empty()) return Radix::unchanged;
  switch (value[0]) {
    case 'H':
    case 'h':
      return Radix::hexadecimal;
    case 'D':
    case 'd':
      return Radix::decimal;
    case 'O':
    case 'o':
      return Radix::octal;
    case 'B':
    case 'b':
      return Radix::binary;
    case 'F':
    case 'f':
      return Radix::floatMode;
    default:
      return Radix::unchanged;
  }
}

void apply(Settings& settings, Option option, std::string_view value) {
  switch (option) {
    case Option::nopop:
      settings.popupMode = false;
      return;
    case Option::mono:
      settings.mono = true;
      return;
    case Option::sci:
      settings.scientificSci = true;
      return;
    case Option::mouse:
      settings.mouse = true;
      return;
    case Option::wsize:
      settings.wordSize = wordSizeOption(std::string(value));
      return;
    case Option::altCtrl:
      settings.hotkeyMask = kHotkeyAltCtrl;
      return;
    case Option::alt:
      settings.hotkeyMask = kHotkeyAlt;
      return;
    case Option::radix: {
      const Radix radix = radixOption(value);
      if (radix != Radix::unchanged) settings.radix = radix;
      return;
    }
    case Option::tapefile:
      settings.tapeFileName = std::string(value);
      return;
    case Option::batch:
      settings.batch = true;
      settings.batchFile = value.starts_with("=") ? std::string(value.substr(1)) : std::string();
      return;
    case Option::screen:
      settings.screen = true;
      return;
    case Option::help:
      settings.help = true;
      return;
    case Option::version:
      settings.version = true;
      return;
  }
}

}  // namespace

int wordSizeOption(const std::string& text) {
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

Settings parseOptions(Program program, std::span<const std::string> args) {
  Settings settings;
  auto end = std::find(args.begin(), args.end(), std::string("--"));
  if (end != args.end()) settings.command.assign(end + 1, args.end());
  const auto names = optionsOf(program);
  for (auto it = std::make_reverse_iterator(end); it != args.rend(); ++it) {
    const std::string name = canonicalName(*it);
    for (const OptionName& candidate : names) {
      if (!std::string_view(name).starts_with(candidate.name)) continue;
      apply(settings, candidate.option, std::string_view(name).substr(candidate.name.size()));
      break;
    }
  }
  return settings;
}

}  // namespace resident
