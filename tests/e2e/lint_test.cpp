// tavok-tool lint on small games that each hold one mistake, on a clean one
// and on the demo, loose and packed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the tool's output byte for byte. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A system script naming a title script that shows one message in a window.
const std::string kSystem =
    "    cfg.script 1, \"Scenario\\title.msc\"\n"
    "    cfg.colour 1, 255, 255, 255, 0, 0, 0\n"
    "    mode 1\n"
    "    end\n";
// The offsets expected in the cases below are counted from this text, so changing an instruction
// or a string here shifts them. Its "end" lies at 000058 and takes two bytes, which puts a line
// appended after it at 00005a.
const std::string kTitle =
    "    lay.load 1, \"Scenario\\bg\\sky.mgr\"\n"
    "    msg.window 20, 10, 400, 24, 1, 1, 1, 1\n"
    "    msg.show 1, \"hello\"\n"
    "    end\n";

// One run of the tool: 0 is a clean game, 1 means findings (listed in out), 2 means the lint could
// not be done (the reason in err).
struct Lint {
  int status = -1;
  std::string out, err;
};

// Every test works in a folder of its own: MakeGame assembles a small game there, and Run lints it
// and reads back what the tool printed.
class LintTool : public ::testing::Test {
 protected:
  // Clears what an earlier run left. Nothing is removed afterwards, so the games and the last
  // output stay there to look at.
  void SetUp() override {
    fs::remove_all(Dir());
    fs::create_directories(Dir());
  }
  // Named after the running test, so tests run side by side do not overwrite each other's lint.out
  // and lint.err.
  fs::path Dir() {
    return fs::path(TAVOK_BINARY_DIR) / "e2e" / ("lint-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  int Shell(const std::string& command) {
    // std::system returns a wait status, not the exit code, so it has to be unpacked before it is
    // compared with 0, 1 or 2. Anything but a normal exit becomes -1, which no test expects.
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A game folder with the given script sources (assembled into Scenario/)
  // and empty loose files.
  fs::path MakeGame(const std::string& name, const std::map<std::string, std::string>& sources,
                    const std::vector<std::string>& files) {
    fs::path dir = Dir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "Scenario");
    for (const auto& [stem, source] : sources) {
      // The temporary stream closes at the end of this statement, so the source is complete on
      // disk before the assembler reads it.
      std::ofstream(dir / (stem + ".s")) << source;
      // The quotes are needed because case names such as "missing picture" hold blanks and become
      // folder names. A non-fatal check, since ASSERT_* cannot be used in a function that returns
      // a value.
      EXPECT_EQ(Shell("'" + ToolPath().string() + "' asm -o '" + (dir / "Scenario" / (stem + ".msc")).string() + "' '" +
                      (dir / (stem + ".s")).string() + "'"),
                0)
          << name << " " << stem;
      fs::remove(dir / (stem + ".s"));
    }
    for (const auto& f : files) {
      fs::create_directories((dir / f).parent_path());
      // One byte is no real picture, yet the clean case passes with it: for these tests only the
      // file's name counts.
      std::ofstream(dir / f) << "x";
    }
    return dir;
  }
  // The options go in unquoted, so one string can hold several words, as in "--format json". Each
  // run overwrites lint.out and lint.err.
  Lint Run(const fs::path& game, const std::string& options = "") {
    fs::path out = Dir() / "lint.out", err = Dir() / "lint.err";
    Lint r;
    r.status = Shell("'" + ToolPath().string() + "' lint " + options + " '" + game.string() + "' >'" + out.string() +
                     "' 2>'" + err.string() + "'");
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }
};

// Each case changes kSystem or kTitle in one place or leaves out a file. A line put in front is
// found at offset 0. In "message at start-up" the added msg.window fills the first 2a bytes, so
// the message is reported at 00002a.
TEST_F(LintTool, EachMistakeIsFoundWithItsScriptAndOffset) {
  struct Case {
    const char* name;
    std::string system, title;
    std::vector<std::string> files;
    std::string finding;  // the expected line's start, or empty for a clean game
  } cases[] = {
      {"clean", kSystem, kTitle, {"Scenario/bg/sky.mgr"}, ""},
      {"missing picture", kSystem, kTitle, {}, "Scenario\\title.msc:@000000: missing-file: \"Scenario\\bg\\sky.mgr\""},
      {"other letter case", kSystem, kTitle, {"Scenario/BG/Sky.mgr"}, "Scenario\\title.msc:@000000: file-case:"},
      {"missing scene", kSystem, kTitle + "    scene \"Scenario\\s2.msc\"\n", {"Scenario/bg/sky.mgr"},
       "Scenario\\title.msc:@00005a: missing-file: \"Scenario\\s2.msc\""},
      {"missing label", kSystem, "    jump 7\n" + kTitle, {"Scenario/bg/sky.mgr"},
       "Scenario\\title.msc:@000000: missing-label: jump names label 7"},
      {"missing link label", kSystem, kTitle.substr(0, kTitle.find("    end")) + "    msg.show 2, \"[yes,,,*3]\"\n    end\n",
       {"Scenario/bg/sky.mgr"}, "Scenario\\title.msc:@000058: missing-label: a text link names label 3"},
      {"missing entry", kSystem, "    parallel 1, 9, 0, 0\n" + kTitle, {"Scenario/bg/sky.mgr"},
       "Scenario\\title.msc:@000000: missing-entry: parallel names entry 9"},
      {"message before window", kSystem, "    msg.show 1, \"too early\"\n" + kTitle, {"Scenario/bg/sky.mgr"},
       "Scenario\\title.msc:@000000: message-before-window:"},
      {"undefined colour", kSystem, "    msg.window 20, 10, 400, 24, 5, 1, 1, 1\n" + kTitle, {"Scenario/bg/sky.mgr"},
       "Scenario\\title.msc:@000000: undefined-colour: msg.window uses colour pair 5"},
      {"message at start-up", "    msg.window 20, 10, 400, 24, 1, 1, 1, 1\n    msg.show 1, \"hi\"\n" + kSystem, kTitle,
       {"Scenario/bg/sky.mgr"}, "Scenario\\system.msc:@00002a: startup-message:"},
      {"text at start-up", "    lay.text 2, 0, 0, 20, 1, \"hi\"\n" + kSystem, kTitle, {"Scenario/bg/sky.mgr"},
       "Scenario\\system.msc:@000000: startup-text:"},
      {"mode without script", kSystem, kTitle + "    mode 2\n", {"Scenario/bg/sky.mgr"},
       "Scenario\\title.msc:@00005a: unnamed-mode-script: mode 2 is entered, but no cfg.script 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path game = MakeGame(std::string(c.name), {{"system", c.system}, {"title", c.title}}, c.files);
    Lint r = Run(game);
    if (c.finding.empty()) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_EQ(r.status, 1) << r.out << r.err;
      // rfind with position 0 only matches at the very start, so the script, offset and check are
      // compared while the rest of the wording stays free.
      EXPECT_EQ(r.out.rfind(c.finding, 0), 0u) << r.out;
      // A mistake must not draw further findings after it: the "message at start-up" window uses
      // colour pair 1 before the same script defines it, and that is not reported.
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one finding only:\n" << r.out;
    }
  }
}

TEST_F(LintTool, JsonNamesFileOffsetAndCheck) {
  // Two mistakes, to show the separator and the order: the jump at 0 and, as it takes seven bytes,
  // the lay.load at 7 whose picture is not supplied. The backslashes and quotes in the names must
  // come out escaped.
  fs::path game = MakeGame("json", {{"system", kSystem}, {"title", "    jump 7\n" + kTitle}}, {});
  Lint r = Run(game, "--format json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "{\"findings\": [\n"
            "  {\"file\": \"Scenario\\\\title.msc\", \"offset\": 0, \"check\": \"missing-label\", "
            "\"message\": \"jump names label 7, which the script does not have\"},\n"
            "  {\"file\": \"Scenario\\\\title.msc\", \"offset\": 7, \"check\": \"missing-file\", "
            "\"message\": \"\\\"Scenario\\\\bg\\\\sky.mgr\\\" is neither a loose file nor in an archive\"}\n"
            "]}\n");
  // Parses the lint.out of the run above, so no other Run may come between. Without python3 this
  // check is left out.
  if (Shell("command -v python3 >/dev/null 2>&1") == 0)
    EXPECT_EQ(Shell("python3 -m json.tool '" + (Dir() / "lint.out").string() + "' >/dev/null"), 0) << "valid JSON";
}

TEST_F(LintTool, ErrorsAreStatusTwo) {
  fs::path empty = Dir() / "empty";
  fs::remove_all(empty);
  fs::create_directories(empty);
  Lint r = Run(empty);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no system script"), std::string::npos) << r.err;
  EXPECT_EQ(Run(Dir() / "no-such-folder").status, 2);
  EXPECT_EQ(Run(empty, "--format yaml").status, 2);
}

// Needs the demo already built, both loose and packed, below the binary folder.
TEST_F(LintTool, TheDemoIsClean) {
  for (const char* folder : {"game", "game-packed"}) {
    Lint r = Run(fs::path(TAVOK_BINARY_DIR) / "demo" / folder);
    EXPECT_EQ(r.status, 0) << folder << ":\n" << r.out << r.err;
  }
  // The packed demo with one picture taken away is no longer clean: names
  // are looked up in the archive, too.
  fs::path game = Dir() / "packed";
  fs::remove_all(game);
  // Works on a copy, so that the built demo keeps its picture for other tests.
  fs::copy(fs::path(TAVOK_BINARY_DIR) / "demo/game", game, fs::copy_options::recursive);
  fs::remove(game / "Scenario/bg/moon.mgr");
  // The cd holds only for this one shell and makes the packed names relative to the game folder.
  // Fatal on failure, because the loose files are deleted next.
  ASSERT_EQ(Shell("cd '" + game.string() + "' && '" + ToolPath().string() + "' pack Scenario Scenario.mpk >/dev/null 2>&1"), 0);
  // With the loose folder gone, names can be found only in the archive. Status 1 rather than 2
  // below shows that the system script was still found there.
  fs::remove_all(game / "Scenario");
  Lint r = Run(game);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("missing-file: \"Scenario\\bg\\moon.mgr\""), std::string::npos) << r.out << r.err;
}

}  // namespace
}  // namespace tavok::e2e
