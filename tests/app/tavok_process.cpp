/*
 * Runs a program by fork and exec and hands back its exit status and what it wrote. RunProgram
 * sends both output streams to files in a temporary folder, waits for the end and then reads them,
 * while StartProgram returns at once and leaves stderr in a file the caller can poll. Assemble and
 * BuildHalfRedGame use RunProgram with the tool binary to turn text and a generated picture into
 * game files.
 */
#include "tavok_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/nx/png_io.h"

namespace tavok::test {

// Counts newline characters, so a last line without one is left out: "a\nb" gives 1.
int ProcessResult::ErrLines() const {
  int n = 0;
  for (char c : err) n += c == '\n';
  return n;
}

std::string TavokPath() { return std::string(TAVOK_BINARY_DIR) + "/bin/tavok"; }
std::string ToolPath() { return std::string(TAVOK_BINARY_DIR) + "/bin/tavok-tool"; }

namespace {
// A file that cannot be opened reads as "", which lets Err be asked before the child has created
// its file.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

namespace {

// In the child: applies the environment changes, enters cwd, runs the program.
[[noreturn]] void ExecChild(const std::string& program, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& cwd) {
  // Changes touch only the child's copy of the environment. The split is at the first '=', so
  // "A=b=c" sets A to "b=c"; an entry of neither form is ignored.
  for (const std::string& e : env) {
    if (!e.empty() && e[0] == '-') {
      unsetenv(e.c_str() + 1);
    } else if (size_t eq = e.find('='); eq != std::string::npos) {
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  }
  // Runs before execv, so a relative program path is looked up from cwd.
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // test process.
  _exit(127);
}

// The descriptor made by dup2 survives exec, so the new program writes to the file without knowing
// it.
void RedirectTo(const std::string& path, int fd) {
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, fd);
  close(file);
}

int ExitStatus(int pid) {
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& cwd) {
  TempDir io;
  std::string outPath = io / "out", errPath = io / "err";
  pid_t pid = fork();
  // The child never leaves this branch, so the destructor of io runs only in the parent.
  if (pid == 0) {
    RedirectTo(outPath, 1);
    RedirectTo(errPath, 2);
    ExecChild(program, args, env, cwd);
  }
  ProcessResult r;
  r.status = ExitStatus(pid);
  // Read after the child has ended and before io removes its folder on return.
  r.out = ReadAll(outPath);
  r.err = ReadAll(errPath);
  return r;
}

// Only stderr is redirected; stdout stays that of the test. Nothing here collects the child, so
// the caller has to end with Wait or WaitAtMost.
BackgroundProcess StartProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, const std::string& errPath) {
  BackgroundProcess p;
  p.errPath = errPath;
  p.pid = fork();
  if (p.pid == 0) {
    RedirectTo(errPath, 2);
    ExecChild(program, args, env, "");
  }
  return p;
}

std::string BackgroundProcess::Err() const { return ReadAll(errPath); }

bool BackgroundProcess::WaitForErr(const std::string& text, int ms) const {
  // Counts only the sleeps, not the time spent reading. With ms 20 the file is checked at 0, 5,
  // 10, 15 and 20; with 0, once.
  for (int waited = 0; waited <= ms; waited += 5) {
    if (Err().find(text) != std::string::npos) return true;
    usleep(5000);
  }
  return false;
}

int BackgroundProcess::Wait() {
  int status = ExitStatus(pid);
  // Once collected, the number no longer belongs to this child and the system may reuse it.
  pid = -1;
  return status;
}

int BackgroundProcess::WaitAtMost(int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    int wstatus = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and the loop goes on.
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      pid = -1;
      return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  // A killed child still has to be collected, or it stays as a zombie; its status is dropped in
  // favour of -2.
  Wait();
  return -2;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/tavok-test-XXXXXX";
  path = mkdtemp(tmpl);
}

TempDir::~TempDir() { std::filesystem::remove_all(path); }

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Assemble(const std::string& source, const std::string& mscPath) {
  TempDir dir;
  std::string src = dir / "script.s";
  WriteText(src, source);
  std::filesystem::create_directories(std::filesystem::path(mscPath).parent_path());
  ProcessResult r = RunProgram(ToolPath(), {"asm", "-o", mscPath, src});
  return r.status == 0 ? "" : r.err + r.out;
}

std::string BuildHalfRedGame(const std::string& dir, const std::string& title, int sceneMs) {
  png::Image red;
  red.width = 400;
  red.height = 600;
  red.format = png::Format::Rgb;
  red.pixels.resize(size_t(red.width) * red.height * 3);
  // resize filled the 400 * 600 * 3 = 720000 bytes with zero; setting each third one from 0 gives
  // pixels FF 00 00.
  for (size_t i = 0; i < red.pixels.size(); i += 3) red.pixels[i] = 0xFF;
  std::string error;
  std::filesystem::create_directories(dir + "/Scenario");
  if (!png::WriteFile(dir + "/red.png", red, &error)) return "red.png: " + error;
  ProcessResult img = RunProgram(ToolPath(), {"img", "-o", dir + "/Scenario/red.mgr", dir + "/red.png"});
  if (img.status != 0) return "tavok-tool img: " + img.err;
  const std::string system = "    cfg.title \"" + title + "\"\n    cfg.script 2, \"Scenario\\game.msc\"\n    mode 2\n    end\n";
  for (const std::string& msc : {dir + "/Scenario/system.msc", dir + "/system_edit.msc"}) {
    if (std::string e = Assemble(system, msc); !e.empty()) return e;
  }
  // The scripts form a chain: system.msc names game.msc, that names scene.msc, and that loads the
  // red.mgr made above.
  if (std::string e = Assemble("    scene \"Scenario\\scene.msc\"\n    end\n", dir + "/Scenario/game.msc"); !e.empty())
    return e;
  return Assemble("    lay.load 1, \"Scenario\\red.mgr\"\n    lay.visible 1, 1\n    wait " + std::to_string(sceneMs) +
                      ", 0\n    end\n",
                  dir + "/Scenario/scene.msc");
}

}  // namespace tavok::test
