// The display line of every program: a number's sign, mantissa and exponent, the error message
// and the running-program text land at the columns of the program's display field, inside the
// run of blanks that clears it.
#include <gtest/gtest.h>

#include <string>

#include "shell/display_line.h"
#include "support/programs.h"
#include "support/screen_reader.h"
#include "support/shell_rig.h"

namespace shell {
namespace {

constexpr int kRow = 6;

// The display row from the field's first column, as many characters as the blank run holds.
std::string field(rig::ShellRig& r) {
  const DisplayField& f = r.shell.profile.display;
  return support::rowText(r.pc.machine, support::pageOf(r.shell.video), kRow, f.blankColumn,
                          f.blankLength);
}

// `text` at `column` of a blank field.
std::string at(const DisplayField& f, int column, const std::string& text) {
  std::string expected(static_cast<size_t>(f.blankLength), ' ');
  expected.replace(static_cast<size_t>(column - f.blankColumn), text.size(), text);
  return expected;
}

TEST(EachProgram, TheDisplayLineFollowsTheProgramsField) {
  for (const rig::ProgramUnderTest* program : rig::kPrograms) {
    SCOPED_TRACE(program->id);
    const DisplayField& f = program->profile.display;
    rig::ShellRig r(*program);

    showNumberText(r.shell, "-1234.5");
    std::string expected = at(f, f.signColumn, "-");
    expected.replace(static_cast<size_t>(f.mantissaColumn - f.blankColumn), 7, "1,234.5");
    EXPECT_EQ(field(r), expected) << "a negative number with grouping";

    showNumberText(r.shell, " 1.5-12");
    expected = at(f, f.mantissaColumn, "1.5");
    expected.replace(static_cast<size_t>(f.exponentColumn - f.blankColumn), 3, "-12");
    EXPECT_EQ(field(r), expected) << "the exponent at its column";

    showError(r.shell, 3);
    EXPECT_EQ(field(r), at(f, f.errorColumn, "Error 2"));
    EXPECT_EQ(f.errorColumn + 6, f.errorDigitColumn) << "the digit follows \"Error \"";

    showWorking(r.shell);
    EXPECT_EQ(field(r), at(f, f.workingColumn, f.workingText));
  }
}

}  // namespace
}  // namespace shell
