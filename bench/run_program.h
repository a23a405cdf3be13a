#pragma once
// Benchmarks that time whole runs of the tavok programs: the folder of the
// running benchmark binary (where tavok and tavok-tool are built too) and a
// child process run to its end.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace tavok::bench {

inline std::string BinDir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  exe[n > 0 ? n : 0] = 0;
  return std::filesystem::path(exe).parent_path().string();
}

// Runs `program` in `cwd`; its standard output (and, with a `log` file, its
// standard error too) goes to `log`, so the benchmark's report stays
// readable. Returns the exit status, -1 when it did not exit normally.
inline int Run(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::string& log = "") {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int out = log.empty() ? open("/dev/null", O_WRONLY) : open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      if (!log.empty()) dup2(out, STDERR_FILENO);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavok::bench
