/*
 * Checks the stacking of the shell's help, tape, comments and modal windows, the ON/OFF indicators
 * in the help window, and the recolouring of images for monochrome. Key-driven tests queue keys
 * and callbacks on the rig's source and then call nextKey once, which works through them, opening
 * and closing windows, until an Esc with nothing open returns kOffKey. Windows overlap and put
 * back what they covered, so most checks compare whole-screen snapshots with the bare Face or with
 * a second rig that reached the same state by a shorter route.
 */
#include "shell/windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/image_draw.h"
#include "shell/key_input.h"
#include "support/screen_reader.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

using rig::PcKey;
using rig::ShellRig;

// The whole text screen as video memory holds it.
std::vector<uint8_t> screenBytes(ShellRig& r) {
  return support::screenBytes(r.pc.machine, support::pageOf(r.shell.video));
}

// A rig whose F2 toggles a tape window. The shell's tapeImage refers to the same bytes as the tape
// member, so the two must live equally long. The member is built before the constructor body runs,
// so its image can be used there.
struct WindowRig : ShellRig {
  WindowRig() {
    shell.windows.tapeImage = tape.image;
    bindFunctionKey(shell, 2, {rig::toggleTape, true});
  }
  // Runs nextKey over keys already typed, looking at the screen after them; the timeline's
  // Esc keys then close whatever is open.
  std::vector<uint8_t> screenAfter(std::initializer_list<PcKey> keys) {
    for (PcKey k : keys) key(k);
    std::vector<uint8_t> seen;
    // The callback is queued behind the typed keys, so the picture is taken when they have been
    // handled and before the closing Esc keys. It runs inside the nextKey call below, while seen
    // is still in scope.
    source.then([&](platform::Pc&) { seen = screenBytes(*this); });
    EXPECT_EQ(nextKey(shell), kOffKey);
    return seen;
  }
  rig::StandInTape tape;
};

TEST(Windows, HelpThenTapeAreRemovedInReverseOrder) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  const std::vector<uint8_t> face = screenBytes(r);
  r.key(PcKey::f1);
  r.key(PcKey::f2);
  std::vector<uint8_t> helpOnly;
  // This Esc is queued ahead of the callback and takes the tape window, which is on top. Of the
  // two queued after it, one removes help and the last, with nothing open, ends nextKey.
  r.key(PcKey::esc);
  r.source.then([&](platform::Pc&) {
    EXPECT_TRUE(r.shell.windows.helpShown);
    EXPECT_FALSE(r.shell.windows.tapeShown);
    helpOnly = screenBytes(r);
  });
  r.later(PcKey::esc);
  r.later(PcKey::esc);
  EXPECT_EQ(nextKey(r.shell), kOffKey);
  EXPECT_EQ(screenBytes(r), face) << "every window put back what it covered";
  // A second rig that opened just help supplies the expected picture, so removing the tape window
  // must leave no trace on help or the Face.
  WindowRig fresh;
  ASSERT_TRUE(fresh.popUp());
  EXPECT_EQ(helpOnly, fresh.screenAfter({PcKey::f1}));
}

// With help open beneath the tape window, F1 neither closes help nor brings it forward. The third
// key must leave the screen as the first two made it.
TEST(Windows, F1WithTheTapeOnTopDoesNothing) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  WindowRig other;
  ASSERT_TRUE(other.popUp());
  EXPECT_EQ(r.screenAfter({PcKey::f1, PcKey::f2, PcKey::f1}),
            other.screenAfter({PcKey::f1, PcKey::f2}));
}

// The reverse stacking: here help is on top, so the second F1 removes it and uncovers the tape
// window intact.
TEST(Windows, F1WithHelpOverTheTapeRemovesHelp) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  WindowRig other;
  ASSERT_TRUE(other.popUp());
  EXPECT_EQ(r.screenAfter({PcKey::f2, PcKey::f1, PcKey::f1}), other.screenAfter({PcKey::f2}));
}

// F2 follows the same rule as F1: a window that is open but covered ignores its own key.
TEST(Windows, TheTapeKeyRemovesTheTapeOnlyWhenItIsOnTop) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  WindowRig other;
  ASSERT_TRUE(other.popUp());
  EXPECT_EQ(r.screenAfter({PcKey::f2, PcKey::f1, PcKey::f2}),
            other.screenAfter({PcKey::f2, PcKey::f1}));
}

TEST(Windows, CloseTopWindowTakesTheCommentsBoxFirstAndReportsNothingShown) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  const std::vector<uint8_t> face = screenBytes(r);
  EXPECT_FALSE(closeTopWindow(r.shell));
  // 5 rows of 40 characters plus as many attributes make 400 bytes. The array is not initialised,
  // so fillImage has to cover the full box, with inclusive bounds 0-4 and 0-39, before it is
  // shown.
  uint8_t box[2 * 5 * 40];
  const ScreenImage comments{box, 5, 40};
  fillImage(comments, 0, 0, 4, 39, 'c', 0x70);
  toggleHelp(r.shell);
  showCommentsBox(r.shell, comments);
  EXPECT_EQ(r.charAt(0, 0), 'c');
  EXPECT_TRUE(closeTopWindow(r.shell));
  EXPECT_FALSE(r.shell.windows.commentsShown);
  EXPECT_TRUE(r.shell.windows.helpShown);
  EXPECT_TRUE(closeTopWindow(r.shell));
  // Comments went first and help second, so the third call finds nothing open and returns false,
  // as the call on the bare Face did.
  EXPECT_FALSE(closeTopWindow(r.shell));
  EXPECT_EQ(screenBytes(r), face);
}

TEST(Windows, ModalBoxesPutBackWhatTheyCovered) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  const std::vector<uint8_t> face = screenBytes(r);
  for (WindowPlace place : {kStampBoxPlace, kFileNameBoxPlace, kFileNotFoundBoxPlace}) {
    std::vector<uint8_t> box(2 * place.rows() * place.columns());
    const ScreenImage image{box.data(), place.rows(), place.columns()};
    fillImage(image, 0, 0, place.rows() - 1, place.columns() - 1, 'b', 0x70);
    showModalBox(r.shell, image, place);
    // The bounds of a place are inclusive: the cell at bottom, right belongs to the box, and the
    // one to its right must still show the Face.
    EXPECT_EQ(r.charAt(place.bottom, place.right), 'b');
    EXPECT_NE(r.charAt(place.bottom, place.right + 1), 'b');
    removeModalBox(r.shell, image, place);
    EXPECT_EQ(screenBytes(r), face);
  }
}

// Attributes of the on-cells (columns 18-19) and off-cells (21-23) of a help window row.
struct Indicator {
  uint8_t on, off;
};

// One cell stands for each word: ON begins at column 18 and OFF at column 21 of the row. Row 7 is
// the printer and row 8 the tape file.
Indicator indicatorInImage(ShellRig& r, int row) {
  const ScreenImage help = helpImage(r.shell.windows);
  return {imageAttr(help, row, 18), imageAttr(help, row, 21)};
}

TEST(SwitchIndicator, PatchedUnderTheTapeWindowAndShownWhenUncovered) {
  WindowRig r;
  ASSERT_TRUE(r.popUp());
  const std::vector<uint8_t> face = screenBytes(r);
  // 70h, reverse video, marks the word that applies and 07h the other one, so a switch that is off
  // has OFF at 70h.
  EXPECT_EQ(indicatorInImage(r, 7).off, 0x70) << "printer starts off";
  setSwitchIndicator(r.shell, SwitchIndicator::printer, true);
  EXPECT_EQ(indicatorInImage(r, 7).on, 0x70);
  EXPECT_EQ(indicatorInImage(r, 7).off, 0x07);
  EXPECT_EQ(screenBytes(r), face) << "help not shown: only its image changes";

  toggleHelp(r.shell);
  showTapeWindow(r.shell);
  const std::vector<uint8_t> covered = screenBytes(r);
  // Help is open but lies under the tape window, so the new state must not show through and has to
  // appear once the tape window is removed.
  setSwitchIndicator(r.shell, SwitchIndicator::tapeFile, true);
  EXPECT_EQ(screenBytes(r), covered) << "the tape window still lies on top, unchanged";
  EXPECT_TRUE(removeTapeWindow(r.shell));
  // The help window's top left corner is at row 4, column 53, so the tape file's ON starts at row
  // 12, column 71. The printer's ON one row higher was set before help was opened.
  EXPECT_EQ(r.attrAt(4 + 8, 53 + 18), 0x70) << "tape-file ON lit";
  EXPECT_EQ(r.attrAt(4 + 8, 53 + 21), 0x07);
  EXPECT_EQ(r.attrAt(4 + 7, 53 + 18), 0x70) << "printer ON lit";
  // Help is now uncovered, so this change has to reach the screen at once.
  setSwitchIndicator(r.shell, SwitchIndicator::printer, false);
  EXPECT_EQ(r.attrAt(4 + 7, 53 + 18), 0x07);
  EXPECT_EQ(r.attrAt(4 + 7, 53 + 21), 0x70);
  EXPECT_TRUE(closeTopWindow(r.shell));
  EXPECT_EQ(screenBytes(r), face);
}

TEST(HelpWindow, TextAroundTheIndicatorRows) {
  ShellRig r;
  const ScreenImage help = helpImage(r.shell.windows);
  auto row = [&](int n) {
    // An image keeps its characters apart from its attributes, so the 27 characters of a row lie
    // side by side. No terminator follows them, hence the explicit length.
    return std::string(reinterpret_cast<const char*>(&imageChar(help, n, 0)), 27);
  };
  EXPECT_EQ(row(1), "\xBA      TAVRO-T Test       \xBA");
  EXPECT_EQ(row(2), "\xBA      Version 3.00       \xBA");
  EXPECT_EQ(row(4), "\xBA NUMBERS  may be entered \xBA");
  EXPECT_EQ(row(7), "\xBA Printer         ON OFF  \xBA");
  EXPECT_EQ(row(8), "\xBA Tape file       ON OFF  \xBA");
  EXPECT_EQ(row(9), "\xBA FUNCTION  keys are map- \xBA");
  EXPECT_EQ(row(18), "\xBA and Right Shift keys.   \xBA");
  EXPECT_EQ(row(19), "\xBA    Press Esc to Exit    \xBA");
  EXPECT_EQ(imageAttr(help, 0, 0), 0x06);
  EXPECT_EQ(imageAttr(help, 9, 5), 0x07);

  // This profile has its own help text, with the printer on row 6 instead of 7, so row numbers
  // from the first profile do not carry over.
  ShellRig f(rig::kTestDecimalProfile);
  const ScreenImage fhelp = helpImage(f.shell.windows);
  auto frow = [&](int n) {
    return std::string(reinterpret_cast<const char*>(&imageChar(fhelp, n, 0)), 27);
  };
  EXPECT_EQ(frow(1), "\xBA     TAVRO-T Decimal     \xBA");
  EXPECT_EQ(frow(6), "\xBA Printer         ON OFF  \xBA");
  EXPECT_EQ(frow(8), "\xBA FUNCTION  keys are map- \xBA");
  EXPECT_EQ(frow(18),
            "\xCC\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xB9");
  EXPECT_EQ(frow(19), "\xBA    Press Esc to Exit    \xBA");
}

TEST(Monochrome, ColourAttributesBecomePlainInTheImages) {
  // Starts from the test profile and changes the window attribute that is replaced, 76h to 70h,
  // and whether the tape image is adapted. The other settings stay equal.
  constexpr Profile kTapeKept = [] {
    Profile p = rig::kTestProfile;
    p.monoWindowFrom = 0x76;
    p.monoWindowTo = 0x70;
    p.monoAdaptsTape = false;
    return p;
  }();
  struct Case {
    const char* id;
    const Profile* profile;
    uint8_t helpFrom, helpTo;
    bool tapeAdapted;
  };
  const Case cases[] = {{"mono-1 tape adapted", &rig::kTestProfile, 0x03, 0x07, true},
                        {"mono-2 tape kept", &kTapeKept, 0x76, 0x70, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShellRig r(*c.profile);
    rig::StandInTape tape;
    r.shell.windows.tapeImage = tape.image;
    const ScreenImage help = helpImage(r.shell.windows);
    // Plants the attribute to be replaced in one help cell. imageAttr returns a reference into the
    // image, so this has to happen before adaptImagesToMono runs.
    imageAttr(help, 10, 10) = c.helpFrom;
    // The option asks for the monochrome look although the rig has a colour screen; without it the
    // images would stay as they are.
    r.shell.windows.monoOption = true;
    adaptImagesToMono(r.shell);
    const ScreenImage face = faceImage(r.shell.face);
    // The f and g labels start out as 06h and 03h and both become 07h. In the help image 06h
    // stays, so Face and windows follow different replacement rules.
    EXPECT_EQ(imageAttr(face, 8, 2), 0x07) << "f label";
    EXPECT_EQ(imageAttr(face, 10, 2), 0x07) << "g label";
    EXPECT_EQ(imageChar(face, 8, 3), 'S') << "labels keep their places";
    EXPECT_EQ(imageAttr(help, 10, 10), c.helpTo);
    EXPECT_EQ(imageAttr(help, 0, 0), 0x06) << "the help border keeps its attribute";
    EXPECT_EQ(imageAttr(tape.image, 0, 0), c.tapeAdapted ? 0x07 : 0x03);
  }
}

// Gives the starting attributes, 06h and 03h, that the test above expects to be replaced.
TEST(Monochrome, NothingChangesOnAColourScreenWithoutTheOption) {
  ShellRig r;
  adaptImagesToMono(r.shell);
  EXPECT_EQ(imageAttr(faceImage(r.shell.face), 8, 2), 0x06);
  EXPECT_EQ(imageAttr(faceImage(r.shell.face), 10, 2), 0x03);
}

}  // namespace
}  // namespace shell
