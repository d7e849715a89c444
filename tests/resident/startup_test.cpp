/*
 * Checks the decision made at start-up: run one session, refuse a second copy, or go resident. The
 * rig gives startUp a simulated PC, a shell and two callbacks that only count their calls, and
 * collects what is printed through DOS. Each test sets up one situation, then compares the exit
 * status, the counts and the text.
 */
#include "resident/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc.h"
#include "resident/banner.h"
#include "support/test_program.h"

namespace resident {
namespace {

// Members are built in the order declared, so pc and hooks must stay ahead of shell, whose
// constructor takes both. The lambdas hold this, so a copied rig would still report to the first
// one.
struct StartupRig {
  StartupRig() : pc(), shell(pc.machine, rig::kTestProfile, hooks) {
    pc.dos.config.output = [this](std::string_view text) { printed += text; };
  }
  int start(Settings settings) { return startUp(shell, settings, calls); }
  // A resident copy answering the check word, hooked over the keyboard service.
  void residentCopyAnswers() {
    // Fetched before the vector is replaced; otherwise the handler would pass other calls on to
    // itself.
    const platform::FarAddress previous = pc.machine.vector(0x16);
    pc.machine.setVector(
        0x16, pc.machine.registerHandler([previous](platform::Machine& m, platform::Regs& r) {
          if (r.ax == rig::kTestProfile.checkWord) {
            r.ax = kInstalledReply;
            return;
          }
          m.callFar(previous, r);
        }));
  }

  platform::Pc pc;
  shell::CalculatorHooks hooks;
  shell::Shell shell;
  std::string printed;
  int sessions = 0;
  int installs = 0;
  int residenceStatus = -1;  // what residence answers: negative when installation failed
  // The status is read when the callback runs, so a test can change it after the rig is built.
  StartupCalls calls{[this] { ++sessions; },
                     [this] {
                       ++installs;
                       return residenceStatus;
                     }};
};

Settings once() {
  Settings s;
  s.popupMode = false;
  return s;
}

TEST(Startup, RunOncePrintsTheBannerAndRunsOneSession) {
  StartupRig r;
  r.residentCopyAnswers();
  EXPECT_EQ(r.start(once()), 0);
  EXPECT_EQ(r.sessions, 1) << "/NOPOP runs once even with a resident copy";
  EXPECT_EQ(r.installs, 0);
  EXPECT_EQ(r.printed.substr(0, 2), "\r\n");
  EXPECT_NE(r.printed.find("PRESS ALT-SHIFT-T TO INVOKE"), std::string::npos);
  // A CR LF pair never puts two line feeds side by side, so a blank line with a bare LF would show
  // here.
  EXPECT_EQ(r.printed.find("\n\n"), std::string::npos) << "every line ends CR LF";
  EXPECT_STREQ(r.shell.display.exportText, "0.00");
}

TEST(Startup, ASecondCopyIsRefusedPolitely) {
  StartupRig r;
  r.residentCopyAnswers();
  EXPECT_EQ(r.start(Settings{}), 0);
  EXPECT_EQ(r.sessions, 0);
  EXPECT_EQ(r.installs, 0);
  EXPECT_NE(r.printed.find("TAVRO-T already installed.\r\n"), std::string::npos);
}

TEST(Startup, InstallationThatReturnsHasFailed) {
  StartupRig r;
  EXPECT_EQ(r.start(Settings{}), 1);
  // The default status of -1 means failure, which startUp turns into exit status 1.
  EXPECT_EQ(r.installs, 1);
  EXPECT_EQ(r.sessions, 0);
  EXPECT_NE(r.printed.find("Could not load TAVT.EXE\r\n"), std::string::npos);
}

TEST(Startup, ResidenceThatEndsGivesTheApplicationsStatus) {
  StartupRig r;
  r.residenceStatus = 3;
  EXPECT_EQ(r.start(Settings{}), 3);
  EXPECT_EQ(r.installs, 1);
  EXPECT_EQ(r.printed.find("Could not load"), std::string::npos);
}

TEST(Startup, WithoutResidenceItSaysSoAndRunsOnce) {
  StartupRig r;
  r.calls.installResident = nullptr;
  EXPECT_EQ(r.start(Settings{}), 0);
  EXPECT_EQ(r.sessions, 1);
  EXPECT_NE(r.printed.find("not available"), std::string::npos);
}

}  // namespace
}  // namespace resident
