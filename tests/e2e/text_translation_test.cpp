// tavok-tool text export and import on the demo's scripts: the catalogue a
// translator gets, the scripts that come back, and the demo played with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the text tool through the shell in a folder of each test's own and judges it by its exit
// status, its error output and the files it leaves. Catalogues go from export to import either
// untouched, with entries filled in by Translate, or damaged on purpose. One test goes on to play
// a copy of the demo with the imported script and checks both the trace and a dumped frame. The
// demo's own scripts are only read, so the tests do not depend on each other's order.
const fs::path kDemoGame = fs::path(TAVOK_BINARY_DIR) / "demo/game";

// Binary mode keeps every byte, which the round-trip comparison relies on. A file that cannot be
// opened reads as an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// Tool call reads it.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class TextTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(TAVOK_BINARY_DIR) / "e2e" / ("text-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Cleared before the test, not after it: a leftover out.msc would fail the check that nothing
    // was written, and the files of a failed run stay for inspection.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Runs inside dir_, so bare file names in args land there. Returns the exit status, or -1 when
  // the shell did not exit normally.
  int Tool(const std::string& args) {
    std::string command = "cd '" + dir_.string() + "' && '" + ToolPath().string() + "' " + args + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    err_ = ReadText(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Quoted for the shell, since the result is pasted into Tool's command line.
  std::string Script(const std::string& stem) { return "'" + (kDemoGame / "Scenario" / (stem + ".msc")).string() + "'"; }

  // The exported entry of one context with its msgstr filled in.
  static std::string Translate(std::string po, const std::string& context, const std::string& text) {
    // The closing quote is part of the search, so "scene01.msc:1" cannot match an entry such as
    // "scene01.msc:10".
    size_t at = po.find("msgctxt \"" + context + "\"");
    EXPECT_NE(at, std::string::npos) << context;
    size_t str = po.find("msgstr \"\"", at);
    // The 9 characters replaced are msgstr, a space and two quotes. The text goes in as it is, so
    // callers write PO escapes themselves: \\\\w600 in C++ is \\w600 in the catalogue and \w600 in
    // the message. Translate an entry once only; a second call would find the next empty msgstr
    // further down.
    return po.replace(str, 9, "msgstr \"" + text + "\"");
  }

  fs::path dir_;
  // Standard error of the latest Tool call; the next call replaces it.
  std::string err_;
};

TEST_F(TextTool, ExportNamesEachMessageWithSpeakerAndRuby) {
  ASSERT_EQ(Tool("text export -o demo.po " + Script("system") + " " + Script("scene01")), 0) << err_;
  std::string po = ReadText(dir_ / "demo.po");
  EXPECT_NE(po.find("#. speaker: ミナ\n#. ruby: 夕焼=ゆうや\n#: scene01.msc:@"), std::string::npos) << po;
  EXPECT_NE(po.find("msgctxt \"scene01.msc:2\"\nmsgid \"【ソラ】この丘の上から見る<景色,けしき>は"), std::string::npos);
  // Link captions are the choices the reader is offered.
  EXPECT_NE(po.find("#. choice: また丘で夕焼けを見よう\n#. choice: 川で釣りをしよう\n"), std::string::npos) << po;
  // Backslash escapes of the engine survive the PO quoting.
  EXPECT_NE(po.find("\\\\w1000\\\\p\"\nmsgstr \"\""), std::string::npos);
  if (std::system("command -v msgfmt >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("msgfmt --check -o /dev/null '" + (dir_ / "demo.po").string() + "'").c_str()), 0)
        << "gettext accepts the catalogue";
  }
}

TEST_F(TextTool, UntranslatedRoundTripIsByteIdentical) {
  ASSERT_EQ(Tool("text export -o all.po " + Script("system") + " " + Script("title") + " " + Script("game") + " " +
                 Script("scene01")),
            0)
      << err_;
  // One catalogue serves all four scripts, so each import also meets the entries of the other
  // three.
  for (const char* stem : {"system", "title", "game", "scene01"}) {
    ASSERT_EQ(Tool(std::string("text import -o ") + stem + ".msc " + Script(stem) + " all.po"), 0) << err_;
    EXPECT_EQ(ReadText(dir_ / (std::string(stem) + ".msc")), ReadText(kDemoGame / "Scenario" / (std::string(stem) + ".msc")))
        << stem;
  }
}

TEST_F(TextTool, TranslatedDemoPlaysTheNewTexts) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  ASSERT_EQ(Tool("text export -o demo.po " + Script("scene01")), 0) << err_;
  std::string po = ReadText(dir_ / "demo.po");
  // The first message grows and the second shrinks, so the code after them moves.
  po = Translate(po, "scene01.msc:1", "【ミナ】Look! The sunset sky,\\\\w600 the clouds drift by.\\\\n\\\\rCome on, Sora\\\\g1");
  po = Translate(po, "scene01.msc:2", "【ソラ】What a view.");
  WriteText(dir_ / "demo.po", po);

  Game game = CopyGame(kDemoGame, "text-translated");
  ASSERT_EQ(game.error, "");
  const fs::path scene = game.dir / "Scenario/scene01.msc";
  ASSERT_EQ(Tool("text import -o translated.msc '" + scene.string() + "' demo.po"), 0) << err_;
  EXPECT_NE(err_.find("2 of 9 messages translated"), std::string::npos) << err_;
  // The import wrote to a separate file because the copy's script was its input; only now does the
  // result take that script's place.
  fs::copy_file(dir_ / "translated.msc", scene, fs::copy_options::overwrite_existing);

  const fs::path input = fs::path(TAVOK_SOURCE_DIR) / "tests/e2e/fixtures/demo/play.input";
  const fs::path frames = game.dir / "frames";
  fs::create_directories(frames);
  RunResult r = RunGame(game, {625, "trace", {"--input", input.string(), "--dump-frames", frames.string(), "--dump-at", "215"}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  bool first = false, second = false, third = false;
  for (const TraceLine& line : ParseTrace(r.stderrText)) {
    if (line.thread != "T7") continue;
    // Only the start is compared, up to the first escape in the text; the second message has no
    // escapes and is compared whole.
    first |= line.text.rfind("msg.show 1, \"【ミナ】Look! The sunset sky,", 0) == 0;
    second |= line.text == "msg.show 2, \"【ソラ】What a view.\"";
    third |= line.text.rfind("msg.show 3, \"【ミナ】あっ、鳥が飛んでいく", 0) == 0;  // left untranslated
  }
  EXPECT_TRUE(first && second && third) << r.stderrText;

  // The frame at the end of the first message: the same scene as the
  // untranslated demo's, another text in the message window.
  png::Image translated, original;
  std::string why;
  ASSERT_TRUE(png::ReadFile((frames / "000215.png").string(), translated, &why)) << why;
  ASSERT_TRUE(png::ReadFile((fs::path(TAVOK_SOURCE_DIR) / "tests/e2e/golden/demo_play/000215.png").string(), original, &why))
      << why;
  // Both comparisons below walk the two buffers in step, so unequal sizes must stop the test here.
  ASSERT_EQ(translated.pixels.size(), original.pixels.size());
  const size_t row = size_t(translated.width) * translated.Channels();
  const size_t windowTop = 450 * row;  // the message window fills the bottom of the screen
  // Rows 0 to 399 must match exactly. Rows 400 to 449, just above the window, are in neither
  // comparison.
  EXPECT_TRUE(std::equal(translated.pixels.begin(), translated.pixels.begin() + 400 * row, original.pixels.begin()))
      << "the scene above the window is unchanged";
  size_t changed = 0;
  // Counts differing channel bytes, not pixels: one pixel can add as many as Channels().
  for (size_t i = windowTop; i < translated.pixels.size(); ++i) changed += translated.pixels[i] != original.pixels[i];
  EXPECT_GT(changed, 1000u) << "the window shows the translated text";
}

TEST_F(TextTool, RefusesBrokenInput) {
  ASSERT_EQ(Tool("text export -o demo.po " + Script("scene01")), 0) << err_;
  const std::string po = ReadText(dir_ / "demo.po");
  // Each case damages the good catalogue in one way. Byte 18 in the first: the four characters of
  // 【ミナ】 take 3 bytes each in UTF-8, "Birds " takes 6 more, and the emoji follows. In the second,
  // the catalogue holds \\q, an escaped backslash that is fine, and then \q, which is the one
  // refused.
  struct Case {
    const char* name;
    std::string po;
    std::string message;  // part of the error
  } cases[] = {
      {"no Shift-JIS form", Translate(po, "scene01.msc:3", "【ミナ】Birds 😀"),
       "entry scene01.msc:3: '😀' at byte 18 of the translation has no Shift-JIS form"},
      {"bad escape", Translate(po, "scene01.msc:1", "\\\\q ok \\q"), "unknown escape \\q"},
      {"unclosed string", po + "\nmsgctxt \"x\"\nmsgid \"a\nmsgstr \"\"\n", "no closing quote"},
      {"msgstr alone", po + "\nmsgstr \"b\"\n", "msgstr without its msgid"},
      {"msgstr missing", po + "\nmsgctxt \"x\"\nmsgid \"a\"\nmsgctxt \"y\"\n", "msgctxt before the msgstr"},
  };
  for (const Case& c : cases) {
    WriteText(dir_ / "bad.po", c.po);
    EXPECT_EQ(Tool("text import -o out.msc " + Script("scene01") + " bad.po"), 1) << c.name;
    EXPECT_NE(err_.find(c.message), std::string::npos) << c.name << ": " << err_;
    // All cases share this output name, so a file written by one would fail the later ones too.
    EXPECT_FALSE(fs::exists(dir_ / "out.msc")) << c.name;
  }
  // Status 2 marks a wrong command line, as against 1 for input that was read and refused.
  EXPECT_EQ(Tool("text import -o out.msc " + Script("scene01")), 2) << "import needs a script and a catalogue";
  EXPECT_EQ(Tool("text export " + Script("scene01")), 2) << "export needs -o";
}

}  // namespace
}  // namespace tavok::e2e
