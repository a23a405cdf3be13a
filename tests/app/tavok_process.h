#pragma once
// Runs build/bin/tavok (or tavok-tool) as a child process for the tests of
// the program's outer behaviour: exit statuses, stderr lines, files written.
#include <string>
#include <vector>

namespace tavok::test {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string out, err;
  int ErrLines() const;
};

std::string TavokPath();
std::string ToolPath();

// Runs `program args...` in `cwd` with extra environment settings ("NAME=value",
// or "-NAME" to remove one). Waits for the end.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, const std::string& cwd = "");

// A program running in the background with its stderr going to a file.
struct BackgroundProcess {
  int pid = -1;
  std::string errPath;
  std::string Err() const;
  // Polls the stderr file until it holds `text` (true) or `ms` have passed.
  bool WaitForErr(const std::string& text, int ms) const;
  // Waits for the end: the exit status, or -1 when a signal ended it.
  int Wait();
  // Waits at most `ms`: the exit status as Wait gives it, or -2 when the
  // process still runs (it is then killed, so no test leaves one behind).
  int WaitAtMost(int ms);
};

BackgroundProcess StartProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, const std::string& errPath);

// A fresh temporary folder, removed by the destructor.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// Assembles `source` (script assembly) into `mscPath` with tavok-tool asm;
// returns "" or the assembler's messages.
std::string Assemble(const std::string& source, const std::string& mscPath);

void WriteText(const std::string& path, const std::string& text);

// A game in `dir` whose game-mode scene shows a 400x600 red picture at the
// left edge of layer 1 and then waits `sceneMs` before it ends; its system
// script (also as system_edit.msc) sets the caption `title`. "" or what failed.
std::string BuildHalfRedGame(const std::string& dir, const std::string& title, int sceneMs);

}  // namespace tavok::test
