#pragma once
// A scratch game folder for tests that write files: the process works in
// <tmp>/tavok_<name>_<pid>/game and the player's data folder is <...>/data.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavok::test {

class ScratchGame {
 public:
  explicit ScratchGame(const std::string& name)
      : root_(std::filesystem::temp_directory_path() / ("tavok_" + name + "_" + std::to_string(::getpid()))),
        oldCwd_(std::filesystem::current_path()) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(game());
    std::filesystem::create_directories(data());
    const char* xdg = std::getenv("XDG_DATA_HOME");
    hadXdg_ = xdg != nullptr;
    if (xdg) oldXdg_ = xdg;
    ::setenv("XDG_DATA_HOME", data().c_str(), 1);
    std::filesystem::current_path(game());
  }
  ~ScratchGame() {
    std::filesystem::current_path(oldCwd_);
    if (hadXdg_) ::setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchGame(const ScratchGame&) = delete;
  ScratchGame& operator=(const ScratchGame&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path game() const { return root_ / "game"; }
  std::filesystem::path data() const { return root_ / "data"; }
  // Where a game named "game" writes when its own folder is out of bounds.
  std::filesystem::path fallback() const { return data() / "tavok" / "game"; }

 private:
  std::filesystem::path root_, oldCwd_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};

}  // namespace tavok::test
