#include "host/batch_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

using platform::ScanCodes;

// A few records shaped like a calculator's: plain keys, upper and lower functions, a digit on
// a letter key, names that differ only in case, a record without a name.
constexpr shell::KeyRecord kRecords[] = {
    {0x0B30, 2, 10, "+"},  {0x4231, 1, 1, "SL"},     {0x9071, 3, 1, "Rtn"},
    {0x246A, 8, 1, "1"},   {0x342E, 11, 9, "."},     {0x2166, 5, 4, "x\x1Dy"},
    {0x9177, 3, 2, "Lbl"}, {0x5071, 1, 1, "x\x1Di"}, {0x5177, 1, 2, "x\x1DI"},
    {0x2C7A, 11, 1, ""},   {0, 0, 0, nullptr},
};

ScanCodes codes(std::initializer_list<uint8_t> list) {
  ScanCodes c;
  for (uint8_t b : list) c.push(b);
  return c;
}

std::vector<BatchKey> keysOf(std::string_view script) {
  std::vector<BatchKey> keys;
  BatchKeyStream stream(script, kRecords);
  for (BatchKey key; stream.next(key);) keys.push_back(key);
  EXPECT_TRUE(stream.done());
  return keys;
}

TEST(BatchKeys, EachKindOfTokenGivesItsKeystrokes) {
  const std::string_view script = "+ SL Rtn 1.1 x\xE2\x86\x94y <Esc> <A> <2368h> \"ab\"";
  const ScriptCheck check = checkBatchScript(script, kRecords);
  ASSERT_TRUE(check.ok) << check.bad.raw;
  const std::vector<BatchKey> keys = keysOf(script);
  EXPECT_EQ(check.keys, keys.size());
  struct Expected {
    const char* id;
    ScanCodes codes;
  } expected[] = {
      {"record plain", codes({0x0B, 0x8B})},
      {"record upper", codes({0x2D, 0xAD, 0x02, 0x82})},
      {"record lower", codes({0x2E, 0xAE, 0x10, 0x90})},
      {"digit 1", codes({0x24, 0xA4})},
      {"point", codes({0x34, 0xB4})},
      {"digit 1 again", codes({0x24, 0xA4})},
      {"utf-8 name", codes({0x21, 0xA1})},
      {"named key", codes({0x01, 0x81})},
      {"shifted char", codes({0x2A, 0x1E, 0x9E, 0xAA})},
  };
  ASSERT_EQ(keys.size(), std::size(expected) + 3);
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_FALSE(keys[i].raw) << expected[i].id;
    EXPECT_EQ(keys[i].codes, expected[i].codes) << expected[i].id;
  }
  EXPECT_TRUE(keys[9].raw);
  EXPECT_EQ(keys[9].rawWord, 0x2368);
  EXPECT_EQ(keys[10].codes, codes({0x1E, 0x9E}));
  EXPECT_EQ(keys[11].codes, codes({0x30, 0xB0}));
}

// A name in another case is the record it matches when only one does; the exact name wins.
TEST(BatchKeys, RecordNamesMatchInAnyCaseWhenTheMatchIsUnique) {
  const ScanCodes lbl = codes({0x2E, 0xAE, 0x11, 0x91});
  const ScanCodes upperI = codes({0x2D, 0xAD, 0x11, 0x91});
  const ScanCodes lowerI = codes({0x2D, 0xAD, 0x10, 0x90});
  const struct {
    const char* script;
    ScanCodes expected;
  } cases[] = {
      {"Lbl", lbl},
      {"LBL", lbl},
      {"lbl", lbl},
      {"sl", codes({0x2D, 0xAD, 0x02, 0x82})},
      {"x\xE2\x86\x94I", upperI},
      {"x\xE2\x86\x94i", lowerI},
  };
  for (const auto& c : cases) {
    const std::vector<BatchKey> keys = keysOf(c.script);
    ASSERT_EQ(keys.size(), 1u) << c.script;
    EXPECT_EQ(keys[0].codes, c.expected) << c.script;
  }
  EXPECT_FALSE(checkBatchScript("X\xE2\x86\x94I", kRecords).ok) << "two records match";
}

TEST(BatchKeys, AnUnknownTokenIsNamedWithItsLine) {
  struct Case {
    const char* id;
    const char* script;
    int line;
    const char* token;
  } cases[] = {
      {"unknown word", "+ +\nSL FOO +", 2, "FOO"},
      {"digits without a record", "12", 1, "12"},
      {"bad raw word", "<23680h>", 1, "<23680h>"},
      {"unknown name", "<Escape>", 1, "<Escape>"},
      {"nameless record", "\"\" +\n\n<F11>", 3, "<F11>"},
      {"open quote", "+ \"abc\n+", 1, "\"abc"},
      {"untypeable quote", "\"a\tb\"", 1, "\"a\tb\""},
      {"the first of two", "FOO\n\"abc", 1, "FOO"},
  };
  for (const Case& c : cases) {
    const ScriptCheck check = checkBatchScript(c.script, kRecords);
    EXPECT_FALSE(check.ok) << c.id;
    EXPECT_EQ(check.bad.line, c.line) << c.id;
    EXPECT_EQ(check.bad.raw, c.token) << c.id;
  }
}

TEST(BatchKeys, AnUnknownWordIsGivenTheNearestNames) {
  const struct {
    const char* word;
    const char* names;
  } cases[] = {
      {"LBLL", "'Lbl'"},
      {"Rtm", "'Rtn'"},
      {"X\xE2\x86\x94I", "'x\xE2\x86\x94i' or 'x\xE2\x86\x94I'"},
      {"x<->y", ""},
      {"Nonsense", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(suggestedNames(c.word, kRecords), c.names) << c.word;
}

}  // namespace
}  // namespace host
