/*
 * Checks a command-line argument parser from the outside. A local helper binds one flag and one
 * value option, runs the parser on an argv it builds from a word list, and copies the outcome into
 * a plain struct, so the tests compare finished values and never touch the parser itself.
 */
#include "tools/tool_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavok::tool {
namespace {

struct Parsed {
  ToolArgs::Result result;
  bool quiet = false;
  std::string output;
  std::vector<std::string> positional;
  std::string error;
};

Parsed Parse(std::vector<std::string> words) {
  // The parser gets the command word at index 0, so the cases list just the words that follow it.
  words.insert(words.begin(), "cmd");
  std::vector<char*> argv;
  // argv points into the strings' own buffers, so words must not be resized or reassigned between
  // this loop and the parse.
  for (std::string& w : words) argv.push_back(w.data());
  Parsed p;
  ToolArgs args("cmd");
  args.Flag("--quiet", &p.quiet).Value("-o", &p.output);
  p.result = args.Parse(int(argv.size()), argv.data());
  p.positional = args.Positional();
  p.error = args.Error();
  return p;
}

TEST(ToolArgs, FlagsValuesAndPositionalsInAnyOrder) {
  const Parsed p = Parse({"in.s", "--quiet", "-o", "out.msc", "-", "more"});
  EXPECT_EQ(p.result, ToolArgs::Result::kOk);
  EXPECT_TRUE(p.quiet);
  EXPECT_EQ(p.output, "out.msc");
  EXPECT_EQ(p.positional, (std::vector<std::string>{"in.s", "-", "more"}));  // "-" is a name
}

TEST(ToolArgs, HelpAnywhereAndErrorsThatNameTheArgument) {
  struct Case {
    std::vector<std::string> words;
    ToolArgs::Result result;
    const char* error;
  } cases[] = {
      {{"a", "-h"}, ToolArgs::Result::kHelp, ""},
      {{"--help", "-x"}, ToolArgs::Result::kHelp, ""},  // help wins over a bad option
      {{"a", "-x"}, ToolArgs::Result::kError, "tavok-tool cmd: unknown option '-x'"},
      {{"a", "-o"}, ToolArgs::Result::kError, "tavok-tool cmd: -o needs a value"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.words);
    EXPECT_EQ(p.result, c.result) << c.words.back();
    EXPECT_EQ(p.error, c.error);
  }
}

}  // namespace
}  // namespace tavok::tool
