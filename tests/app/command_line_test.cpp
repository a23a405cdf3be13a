// The command line: our options, and the game's switches found as plain
// substrings of the remaining arguments.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace tavok {
namespace {

// One row of the switch table: the arguments, then the expected state of S, P, E and F. Rows are
// filled by position, so the order of the four flags must match the tables below.
struct SwitchCase {
  std::vector<std::string> args;
  bool s, p, e, f;
};

class SwitchRule : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchRule, FindsEachSwitchAsASubstring) {
  CommandLine cl;
  std::string error;
  // Stops the case here if parsing is refused, since the flags are only worth comparing after a
  // successful parse.
  ASSERT_TRUE(ParseCommandLine(GetParam().args, cl, &error)) << error;
  EXPECT_EQ(cl.switchS, GetParam().s);
  EXPECT_EQ(cl.switchP, GetParam().p);
  EXPECT_EQ(cl.switchE, GetParam().e);
  EXPECT_EQ(cl.switchF, GetParam().f);
}

// The search text is what remains once options and their values are taken out, joined with spaces:
// "/P", "--headless", "x/F" leaves "/P x/F", so P and F are set. In the last row "--/S" comes
// after a bare "--", so it is searched instead of being refused as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchRule,
    ::testing::Values(SwitchCase{{}, false, false, false, false},
                      SwitchCase{{"/S"}, true, false, false, false},
                      // inside a longer word, anywhere, first or last
                      SwitchCase{{"abc/Sdef"}, true, false, false, false},
                      SwitchCase{{"/P", "--headless", "x/F"}, false, true, false, true},
                      SwitchCase{{"--virtual-clock", "/E/S"}, true, false, true, false},
                      // case-sensitive
                      SwitchCase{{"/s", "/p", "/e", "/f"}, false, false, false, false},
                      // the joining space does not make a switch: "/" + " " + "S"
                      SwitchCase{{"/", "S"}, false, false, false, false},
                      // values of our options are not searched
                      SwitchCase{{"--game", "/S/P/E/F"}, false, false, false, false},
                      SwitchCase{{"--input=/S.txt", "--dump-frames", "/Fdir"}, false, false, false, false},
                      SwitchCase{{"--", "--/S"}, true, false, false, false}));

TEST(CommandLineOptions, ParsesEveryOption) {
  CommandLine cl;
  std::string error;
  // Mixes both ways of giving a value, as the next argument and after "=".
  ASSERT_TRUE(ParseCommandLine({"--game", "g", "--headless", "--virtual-clock", "--max-frames", "12", "--input",
                                "in.txt", "--dump-frames", "out", "--dump-at=3,1,7", "--log", "debug", "--audio-out", "a.wav", "/S"},
                               cl, &error))
      << error;
  EXPECT_EQ(cl.gameDir, "g");
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.virtualClock);
  EXPECT_EQ(cl.maxFrames, 12u);
  EXPECT_EQ(cl.inputFile, "in.txt");
  EXPECT_EQ(cl.dumpDir, "out");
  // The list was given as 3,1,7; a set compares equal whatever the order.
  EXPECT_EQ(cl.dumpAt, (std::set<uint32_t>{1, 3, 7}));
  EXPECT_EQ(cl.logLevel, "debug");
  EXPECT_EQ(cl.audioOut, "a.wav");
  EXPECT_EQ(cl.switchText, "/S");
  EXPECT_TRUE(cl.switchS);
}

TEST(CommandLineOptions, RejectsBadOptionsWithAReason) {
  const std::vector<std::vector<std::string>> bad = {
      {"--nope"}, {"--game"}, {"--max-frames", "x"}, {"--max-frames", "0"}, {"--dump-at", "1,,2"},
      {"--dump-at", "-1"}, {"--headless=1"}, {"--log"}, {"--audio-out"}};
  for (const auto& args : bad) {
    // Fresh objects for each row, so a reason left by an earlier row cannot satisfy the check for
    // a non-empty one.
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, cl, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

// Each refusal says what is wrong with that value, not a generic rule.
TEST(CommandLineOptions, RefusalsNameTheActualFault) {
  // A null second member means the arguments must be accepted; otherwise it is a part of the
  // expected reason. 4294967295 is the largest 32-bit value and passes, one more is refused, and
  // the 23-digit number would overflow 64 bits too.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--max-frames", "4294967296"}, "--max-frames 4294967296 is too large (at most 4294967295)"},
      {{"--max-frames", "99999999999999999999999"}, "is too large"},
      {{"--max-frames", "4294967295"}, nullptr},
      {{"--max-frames", "-5"}, "needs a positive number"},
      {{"--dump-at", "1,2"}, "--dump-at needs --dump-frames DIR"},
      {{"--dump-frames", "out", "--dump-at", "1,2"}, nullptr},
  };
  for (const auto& [args, says] : cases) {
    CommandLine cl;
    std::string error;
    EXPECT_EQ(ParseCommandLine(args, cl, &error), says == nullptr) << args[1];
    // Accepted rows have no text to look for, and find must not be given a null pointer.
    if (says) {
      EXPECT_NE(error.find(says), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace tavok
