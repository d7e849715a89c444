#include "host/batch_script.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(BatchScript, TokensCommentsAndQuotedTextKeepTheirLines) {
  const ParsedScript script = parseBatchScript(
      "2 ENTER 3 +   # the sum\n"
      "#B <Esc> <+> <2368h>\n"
      "\"END of day\" x\xE2\x86\x94y#\n"
      "# a whole comment line\n"
      "\t1.5\r\n");
  ASSERT_TRUE(script.ok);
  struct Expected {
    int line;
    TokenKind kind;
    const char* text;
  } expected[] = {
      {1, TokenKind::word, "2"},
      {1, TokenKind::word, "ENTER"},
      {1, TokenKind::word, "3"},
      {1, TokenKind::word, "+"},
      {2, TokenKind::word, "#B"},
      {2, TokenKind::angle, "Esc"},
      {2, TokenKind::angle, "+"},
      {2, TokenKind::angle, "2368h"},
      {3, TokenKind::quoted, "END of day"},
      {3, TokenKind::word, "x\xE2\x86\x94y#"},
      {5, TokenKind::word, "1.5"},
  };
  ASSERT_EQ(script.tokens.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(script.tokens[i].line, expected[i].line) << i;
    EXPECT_EQ(script.tokens[i].kind, expected[i].kind) << i;
    EXPECT_EQ(script.tokens[i].text, expected[i].text) << i;
  }
  EXPECT_EQ(script.tokens[5].raw, "<Esc>");
}

TEST(BatchScript, BracketsAloneAreWordsAndAnOpenQuoteIsAnError) {
  const ParsedScript brackets = parseBatchScript("<> < >");
  ASSERT_TRUE(brackets.ok);
  ASSERT_EQ(brackets.tokens.size(), 3u);
  EXPECT_EQ(brackets.tokens[0].kind, TokenKind::word) << "<> names no key";

  const ParsedScript open = parseBatchScript("1\n2 \"no end\n3");
  EXPECT_FALSE(open.ok);
  EXPECT_EQ(open.error.line, 2);
  EXPECT_EQ(open.error.token, "\"no end");
}

}  // namespace
}  // namespace host
