// docs/first-game.md, followed as a reader would: every script it shows is
// written to a file, every shell block is run, the game it builds plays, and
// each mistake it shows is found by lint. A change that breaks the guide
// breaks this test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

struct Block {
  std::string info;  // what follows the opening fence: "sh", "asm system.s", ...
  std::string text;
};

std::vector<Block> FencedBlocks(const fs::path& markdown) {
  std::ifstream in(markdown);
  std::vector<Block> blocks;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (!inside) blocks.push_back({line.substr(3), ""});
      inside = !inside;
    } else if (inside) {
      blocks.back().text += line + "\n";
    }
  }
  return blocks;
}

// The reader's own pictures: plain colours (the girl with a transparent edge).
void WritePicture(const fs::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b, bool alpha) {
  png::Image image;
  image.width = w;
  image.height = h;
  image.format = alpha ? png::Format::Rgba : png::Format::Rgb;
  image.pixels.resize(size_t(w) * h * image.Channels());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t(y) * w + x) * image.Channels()];
      p[0] = r, p[1] = uint8_t(g + y / 8), p[2] = b;
      if (alpha) p[3] = x < 10 || x >= w - 10 ? 0 : 255;
    }
  std::string why;
  ASSERT_TRUE(png::WriteFile(path.string(), image, &why)) << why;
}

int Shell(const fs::path& dir, const std::string& script, std::string* output) {
  fs::path file = dir / "step.sh";
  std::ofstream(file) << "set -e\nexport PATH='" << EnginePath().parent_path().string() << "':\"$PATH\"\n" << script;
  std::string command = "cd '" + dir.string() + "' && bash step.sh >step.out 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(dir / "step.out");
  std::stringstream s;
  s << in.rdbuf();
  *output = s.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FirstGameGuide, EveryStepWorksAndTheGamePlays) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is needed to make the guide's music";
  const fs::path work = fs::path(TAVOK_BINARY_DIR) / "e2e/first-game";
  fs::remove_all(work);
  fs::create_directories(work);
  WritePicture(work / "title.png", 800, 600, 20, 30, 90, false);
  WritePicture(work / "room.png", 800, 600, 150, 110, 80, false);
  WritePicture(work / "girl.png", 280, 400, 230, 150, 170, true);
  WritePicture(work / "frame.png", 740, 150, 30, 40, 70, true);
  ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 '" + (work / "music.ogg").string() + "' synth 1 sine 440").c_str()), 0);

  std::vector<Block> blocks = FencedBlocks(fs::path(TAVOK_SOURCE_DIR) / "docs/first-game.md");
  std::vector<Block> mistakes;
  int shellSteps = 0, scripts = 0;
  for (const Block& b : blocks) {
    if (b.info.rfind("asm mistake=", 0) == 0) {
      mistakes.push_back(b);
    } else if (b.info.rfind("asm ", 0) == 0) {
      std::ofstream(work / b.info.substr(4)) << b.text;
      ++scripts;
    } else if (b.info == "sh") {
      std::string output;
      ASSERT_EQ(Shell(work, b.text, &output), 0) << b.text << "\n" << output;
      // lint stays silent on the guide's game, loose and packed.
      if (b.text.find("tavok-tool lint") != std::string::npos) EXPECT_EQ(output, "") << b.text;
      ++shellSteps;
    }
  }
  EXPECT_EQ(scripts, 4) << "system, title, game and scene";
  EXPECT_EQ(shellSteps, 3);
  ASSERT_TRUE(fs::exists(work / "mygame/Scenario.mpk"));
  ASSERT_FALSE(fs::exists(work / "mygame/Scenario"));

  // The packed game played: a click on the title, two for the first message
  // (the first completes its typing), one on the second choice, two for the answer.
  std::ofstream(work / "clicks.input") << "30 move 400 300\n30 down left\n31 up left\n"   // the title
                                       << "90 down left\n91 up left\n150 down left\n151 up left\n"  // message 1
                                       << "200 move 100 536\n210 down left\n211 up left\n"  // the second choice
                                       << "270 down left\n271 up left\n330 down left\n331 up left\n";
  Game game{work / "mygame", ""};
  RunResult r = RunGame(game, {360, "trace", {"--input", (work / "clicks.input").string()}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  for (const char* problem : {"not found", "cannot read", "not built yet", "cannot be decoded"})
    EXPECT_EQ(r.stderrText.find(problem), std::string::npos) << problem << " in:\n" << r.stderrText;
  std::vector<std::string> seen;
  for (const TraceLine& l : ParseTrace(r.stderrText)) seen.push_back(l.thread + " " + l.text);
  auto at = [&](const std::string& what) {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].rfind(what, 0) == 0) return int(i);
    return -1;
  };
  EXPECT_GE(at("T1 snd.music"), 0);
  EXPECT_GT(at("T1 mode 2"), at("T1 wait 3600000, 1"));
  EXPECT_GT(at("T7 msg.show 1"), at("T1 mode 2"));
  EXPECT_GT(at("T7 msg.show 2"), at("T7 msg.show 1"));
  EXPECT_GT(at("T7 msg.show 4"), at("T7 msg.show 2")) << "the second choice was taken";
  EXPECT_LT(at("T7 msg.show 3"), 0);
  EXPECT_GT(at("T7 end"), at("T7 msg.show 4")) << "the answer was read";

  // Each mistake the guide shows, put into the game, is named by lint.
  ASSERT_EQ(mistakes.size(), 2u);
  for (const Block& m : mistakes) {
    const std::string spec = m.info.substr(std::string("asm mistake=").size());
    const std::string check = spec.substr(0, spec.find(' ')), file = spec.substr(spec.find(' ') + 1);
    SCOPED_TRACE(check);
    const fs::path broken = work / ("broken-" + check);
    fs::remove_all(broken);
    std::ofstream(work / file) << m.text;
    std::string stem = file.substr(0, file.find('.')), output;
    EXPECT_EQ(Shell(work,
                    "cp -r mygame '" + broken.string() + "'\n"
                    "tavok-tool unpack --quiet '" + broken.string() + "/Scenario.mpk' '" + broken.string() + "/Scenario'\n"
                    "rm '" + broken.string() + "/Scenario.mpk'\n"
                    "tavok-tool asm -o '" + broken.string() + "/Scenario/" + stem + ".msc' " + file + "\n"
                    "tavok-tool lint '" + broken.string() + "'\n",
                    &output),
              1)
        << output;
    EXPECT_NE(output.find(": " + check + ": "), std::string::npos) << output;
  }
}

}  // namespace
}  // namespace tavok::e2e
