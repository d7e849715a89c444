#include "host/batch_keys.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using platform::ScanCodes;

// A few records shaped like a calculator's: plain keys, an upper and a lower function, a
// digit on a letter key, a record without a name.
constexpr shell::KeyRecord kRecords[] = {
    {0x0B30, 2, 10, "+"}, {0x4231, 1, 1, "SL"},     {0x9071, 3, 1, "Rtn"}, {0x246A, 8, 1, "1"},
    {0x342E, 11, 9, "."}, {0x2166, 5, 4, "x\x1Dy"}, {0x2C7A, 11, 1, ""},   {0, 0, 0, nullptr},
};

ScanCodes codes(std::initializer_list<uint8_t> list) {
  ScanCodes c;
  for (uint8_t b : list) c.push(b);
  return c;
}

TEST(BatchKeys, EachKindOfTokenGivesItsKeystrokes) {
  const BatchKeys keys = resolveBatchKeys(
      parseBatchScript("+ SL Rtn 1.1 x\xE2\x86\x94y <Esc> <A> <2368h> \"ab\""), kRecords);
  ASSERT_TRUE(keys.ok) << keys.error.token;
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
  ASSERT_EQ(keys.keys.size(), std::size(expected) + 3);
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_FALSE(keys.keys[i].raw) << expected[i].id;
    EXPECT_EQ(keys.keys[i].codes, expected[i].codes) << expected[i].id;
  }
  EXPECT_TRUE(keys.keys[9].raw);
  EXPECT_EQ(keys.keys[9].rawWord, 0x2368);
  EXPECT_EQ(keys.keys[10].codes, codes({0x1E, 0x9E}));
  EXPECT_EQ(keys.keys[11].codes, codes({0x30, 0xB0}));
}

TEST(BatchKeys, AnUnknownTokenStopsEverythingAndIsNamedWithItsLine) {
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
      {"open quote", "+ \"abc", 1, "\"abc"},
  };
  for (const Case& c : cases) {
    const BatchKeys keys = resolveBatchKeys(parseBatchScript(c.script), kRecords);
    EXPECT_FALSE(keys.ok) << c.id;
    EXPECT_TRUE(keys.keys.empty()) << c.id;
    EXPECT_EQ(keys.error.line, c.line) << c.id;
    EXPECT_EQ(keys.error.token, c.token) << c.id;
  }
}

}  // namespace
}  // namespace host
