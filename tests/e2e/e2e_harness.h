#pragma once
// End-to-end harness: builds a small game from an assembly fixture folder
// with tavok-tool, runs the engine on it headless under the virtual clock and
// hands back what happened: exit status, debug log, trace lines by frame.
//
// Fixtures live in tests/e2e/fixtures/<name>/: every "*.s" becomes
// Scenario/<stem>.msc of the game; a subfolder "assets/" is copied into
// Scenario/ as it is. Games are built below <build>/e2e/<name>-<Suite>.<Test>/.
//
// Golden images (screenshots, dumped frames) live in tests/e2e/golden/<test>/.
// A mismatch keeps a copy of the actual picture beside it as <stem>.actual.<ext>;
// run the tests with TAVOK_UPDATE_GOLDENS=1 to accept the new pictures on
// purpose (then review and commit the changed files).
#include <filesystem>
#include <string>
#include <vector>

namespace tavok::e2e {

std::filesystem::path EnginePath();  // <build>/bin/tavok
std::filesystem::path ToolPath();    // <build>/bin/tavok-tool
bool EngineExists();

struct GameOptions {
  bool pack = false;  // pack Scenario/ into Scenario.mpk (and remove the folder)
};

struct Game {
  std::filesystem::path dir;  // the folder to run in (--game)
  std::string error;          // why building failed; empty when it worked
};

Game BuildGame(const std::string& fixture, const GameOptions& options = {});

// A fixture game with some of the demo's built asset folders ("bg",
// "system", ...) copied into its Scenario/.
Game BuildGameWithDemoAssets(const std::string& fixture, const std::vector<std::string>& folders);

// A copy of an already built game folder (the demo in <build>/demo/game), so
// that what a run writes (saves, system.dat, screenshots) stays in the test's
// own folder.
Game CopyGame(const std::filesystem::path& source, const std::string& name);

struct RunOptions {
  int maxFrames = 10;
  std::string log = "trace";
  std::vector<std::string> extraArgs;  // e.g. "--input", file, "/S"
  bool realClock = false;  // ticks at the game's pace instead of the virtual clock
};

struct RunResult {
  int exitStatus = -1;  // the process's status, or -1 if it did not exit normally
  std::string stdoutText;
  std::string stderrText;
};

RunResult RunGame(const Game& game, const RunOptions& options);

// One "--log trace" line of the VM: "tavok: trace vm: T7 @000012: wait 100, 0".
struct TraceLine {
  std::string thread;  // "startup", "T2", "slot 1", ...
  uint32_t offset = 0;
  std::string text;    // the disassembled command
};

std::vector<TraceLine> ParseTrace(const std::string& log);

// The commands executed in each frame: element 0 holds start-up, element F
// the commands of tick F (1..frames). Found by running the game with
// --max-frames 1..frames and taking what each run adds to the previous one,
// so it relies only on the command-line contract and the trace lines.
struct FrameTrace {
  std::vector<std::vector<TraceLine>> frames;
  std::vector<int> exitStatus;  // of each run, --max-frames 1..frames
  std::string error;
};

FrameTrace TraceByFrame(const Game& game, int frames);

// Index of the first frame whose trace has a line of `thread` whose text
// starts with `text`, or -1.
int FirstFrameOf(const FrameTrace& trace, const std::string& thread, const std::string& text);

// The ids of the messages the scene thread T7 showed ("msg.show N, ..."), in
// order, from a "--log trace" run.
std::vector<int> ShownMessages(const std::string& log);

// The tick in which a "--log debug" run noticed its quit ("tick N: quit"),
// or -1; the last frame drawn is the one before it.
int QuitTick(const std::string& log);

// The file name --dump-frames gives the frame of a tick ("000042.png").
std::string FrameFile(int tick);

// Writes the screenshot an unattended run leaves (the 800x600 bottom-up
// 24-bit bitmap) as a top-down RGB PNG. Empty string on success, else what
// was wrong.
std::string ScreenshotToPng(const std::filesystem::path& bmp, const std::filesystem::path& png);

// Compares a picture file with tests/e2e/golden/<test>/<name>; see above.
// Returns an empty string on a match, otherwise what differed.
std::string CompareWithGolden(const std::filesystem::path& actual, const std::string& test,
                              const std::string& name);
// The same against an explicit golden file. TAVOK_UPDATE_GOLDENS replaces
// only committed goldens (files below tests/e2e/golden); any other file is
// compared with, never overwritten.
std::string CompareWithGoldenFile(const std::filesystem::path& actual, const std::filesystem::path& golden);
// True for a file below tests/e2e/golden of the source tree.
bool IsCommittedGolden(const std::filesystem::path& path);
// Two pictures of runs (a frame after a load and the frame at the save, ...):
// the same report as a golden comparison, and nothing is ever replaced.
std::string ComparePictures(const std::filesystem::path& actual, const std::filesystem::path& expected);

struct Rgb {
  int r, g, b;
};
// One pixel of a PNG file; -1s when the file does not read or (x, y) is outside.
Rgb PixelAt(const std::filesystem::path& pngPath, int x, int y);

}  // namespace tavok::e2e
