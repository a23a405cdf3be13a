// The font chooser of a game's own settings screen, headless: the list holds
// the installed fixed-pitch Japanese faces, scripted clicks and keys choose a
// line, the game's next message is drawn in that face, and the choice comes
// back through system.dat in the next run.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/font_fixture.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// The chooser lies at (300, 200): its box is 20 pixels high, its rows 16.
constexpr const char* kPastFirstLine = "40 down left\n41 up left\n";
constexpr const char* kOpenChooser = "60 move 310 205\n61 down left\n62 up left\n";
constexpr const char* kLeaveAndQuit = "70 move 600 500\n75 down right\n76 up right\n90 close\n";

RunResult RunWithInput(const Game& game, const std::string& name, const std::string& input) {
  const fs::path file = game.dir / name;
  std::ofstream(file) << input;
  RunOptions o;
  o.maxFrames = 120;
  o.log = "debug";
  o.extraArgs = {"--input", file.string()};
  return RunGame(game, o);
}

TEST(FontChooser, ChosenFaceDrawsTheNextMessageAndSurvivesARestart) {
  Game game = BuildGame("font_chooser");
  ASSERT_EQ(game.error, "");
  FixtureFontsGuard restore;
  const std::string why = UseFixtureFonts(game.dir);
  if (!why.empty()) GTEST_SKIP() << why;

  // The pointer: open the list and take its second line.
  RunResult r = RunWithInput(game, "pointer.input",
                    std::string(kPastFirstLine) + kOpenChooser + "65 move 310 240\n66 down left\n67 up left\n" +
                        kLeaveAndQuit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::string& log = r.stderrText;
  // The default face is a Windows name, not one of the installed faces.
  EXPECT_NE(log.find("font chooser at 300,200: 2 faces, line -1 selected"), std::string::npos) << log;
  const size_t chosen = log.find("font chooser: the face is now \"IPA明朝\"");
  ASSERT_NE(chosen, std::string::npos) << log;
  const size_t removed = log.find("font chooser removed", chosen);
  ASSERT_NE(removed, std::string::npos) << "leaving the screen leaves the chooser up";
  EXPECT_NE(log.find("face \"IPA明朝\" -> ", removed), std::string::npos) << "the next message is not in the face";
  EXPECT_NE(log.find("wrote ./system.dat"), std::string::npos);

  // The next run starts in that face; the keys choose the first line.
  r = RunWithInput(game, "keys.input",
          std::string(kPastFirstLine) + kOpenChooser + "64 key Up down\n65 key Up up\n66 key Return down\n" +
              "67 key Return up\n" + kLeaveAndQuit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::string& again = r.stderrText;
  const size_t firstLine = again.find("face \"IPA明朝\" -> ");
  EXPECT_NE(firstLine, std::string::npos) << "system.dat did not keep the face:\n" << again;
  EXPECT_NE(again.find("2 faces, line 1 selected", firstLine), std::string::npos) << again;
  EXPECT_NE(again.find("font chooser: the face is now \"IPAゴシック\""), std::string::npos) << again;
}

}  // namespace
}  // namespace tavok::e2e
