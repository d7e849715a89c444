#include "host/batch_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

std::vector<ScriptToken> tokensOf(std::string_view text) {
  std::vector<ScriptToken> tokens;
  ScriptReader reader = startScript(text);
  for (ScriptToken token; nextToken(reader, token);) tokens.push_back(token);
  return tokens;
}

TEST(BatchScript, TokensCommentsAndQuotedTextKeepTheirLines) {
  const std::vector<ScriptToken> tokens = tokensOf(
      "\xEF\xBB\xBF"
      "2 ENTER 3 +   # the sum\n"
      "#B <Esc> <+> <2368h>\n"
      "\"END of day\" x\xE2\x86\x94y#\n"
      "# a whole comment line\n"
      "\t1.5\r\n"
      "\xEF\xBB\xBF");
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
      {6, TokenKind::word, "\xEF\xBB\xBF"},  // a byte-order mark is skipped only at the start
  };
  ASSERT_EQ(tokens.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tokens[i].line, expected[i].line) << i;
    EXPECT_EQ(tokens[i].kind, expected[i].kind) << i;
    EXPECT_EQ(tokens[i].text, expected[i].text) << i;
  }
  EXPECT_EQ(tokens[5].raw, "<Esc>");
  EXPECT_EQ(tokens[8].raw, "\"END of day\"");
}

TEST(BatchScript, BracketsAloneAreWordsAndAnOpenQuoteEndsWithItsLine) {
  const std::vector<ScriptToken> brackets = tokensOf("<> < >");
  ASSERT_EQ(brackets.size(), 3u);
  EXPECT_EQ(brackets[0].kind, TokenKind::word) << "<> names no key";

  const std::vector<ScriptToken> open = tokensOf("1\n2 \"no end\n3");
  ASSERT_EQ(open.size(), 4u);
  EXPECT_EQ(open[2].kind, TokenKind::unterminated);
  EXPECT_EQ(open[2].line, 2);
  EXPECT_EQ(open[2].raw, "\"no end");
  EXPECT_EQ(open[3].line, 3);
  EXPECT_EQ(open[3].text, "3");
}

TEST(BatchScript, MessagesShowScriptTextWithoutTerminalControls) {
  const std::string a64(64, 'a');
  std::string e70;
  for (int i = 0; i < 70; ++i) e70 += "\xC3\xA9";
  std::string e64;
  for (int i = 0; i < 64; ++i) e64 += "\xC3\xA9";
  const struct {
    const char* id;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "LBLL", "LBLL"},
      {"title", "\x1b]2;owned\x07", "\\x1b]2;owned\\x07"},
      {"csi", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
      {"nul", std::string("a\0b", 3), "a\\x00b"},
      {"utf-8 kept", "x\xE2\x86\x94y \xF0\x9F\x98\x80", "x\xE2\x86\x94y \xF0\x9F\x98\x80"},
      {"c1 csi",
       "\xC2\x9B"
       "2J",
       "\\xc2\\x9b2J"},
      {"stray bytes", "\xFF\xC3", "\\xff\\xc3"},
      {"overlong", "\xC0\xAF", "\\xc0\\xaf"},
      {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"truncated", "\xE2\x86", "\\xe2\\x86"},
      {"64 kept", a64, a64},
      {"65 cut", a64 + "b", a64 + "\xE2\x80\xA6"},
      {"cut by characters", e70, e64 + "\xE2\x80\xA6"},
  };
  for (const auto& c : cases) EXPECT_EQ(quotedForMessage(c.text), c.shown) << c.id;
}

}  // namespace
}  // namespace host
