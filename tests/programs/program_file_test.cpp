// Program files of every program: a program of each named key of its key table is saved and
// loaded back step for step, so every name the file carries leads back to its own key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/program_file.h"
#include "shell/tape_fixture.h"
#include "support/programs.h"

namespace shell {
namespace {

using testing::ShellBench;
using testing::TempDir;
using testing::TestCalculator;

bool isFaceDigit(KeyWord key) {
  for (KeyWord digit : testing::kFaceDigits)
    if (digit == key) return true;
  return false;
}

// The program's named keys, digits aside (the test calculator keeps those as digit codes).
std::vector<KeyWord> namedKeys(const rig::ProgramUnderTest& program) {
  std::vector<KeyWord> keys;
  for (const KeyRecord* k = program.keys; k->key != 0; ++k)
    if (k->name[0] != '\0' && !isFaceDigit(k->key)) keys.push_back(k->key);
  return keys;
}

TEST(EachProgram, EveryNamedKeySurvivesAProgramFile) {
  for (const rig::ProgramUnderTest* program : rig::kPrograms) {
    SCOPED_TRACE(program->id);
    const std::vector<KeyWord> keys = namedKeys(*program);
    ASSERT_FALSE(keys.empty());
    // As many files as it takes to hold every key once, a program's steps at a time.
    for (size_t first = 0; first < keys.size(); first += TestCalculator::kSteps) {
      TempDir dir("tavro-program-file");
      const std::string name = dir.file("KEYS.PRG");
      ShellBench bench(*program);
      for (int step = 1; step <= TestCalculator::kSteps; ++step)
        bench.calc.setStep(step, keys[(first + static_cast<size_t>(step) - 1) % keys.size()], 0);
      bench.keys.typeText(name);
      bench.keys.enter();
      bench.keys.esc();
      saveProgram(bench.shell);
      ASSERT_TRUE(bench.keys.used());

      ShellBench loader(*program);
      loader.keys.typeText(name);
      loader.keys.enter();
      loadProgram(loader.shell);
      for (int step = 1; step <= TestCalculator::kSteps; ++step)
        EXPECT_EQ(loader.calc.word(step, 0), bench.calc.word(step, 0))
            << "step " << step << " of " << testing::fileBytes(name).substr(0, 200);
    }
  }
}

}  // namespace
}  // namespace shell
