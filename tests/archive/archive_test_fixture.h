/*
 * Gives each test a private folder as the process's current folder, so relative names in tests,
 * loose files and archives all land there. SetUp also installs recorders for log lines and
 * missing-file messages and an empty list of mounted media, and TearDown takes the log and mount
 * hooks out again before deleting the folder. The current folder, hooks, directory cache and
 * message list belong to the process, so two of these tests cannot run at once in one process.
 * Read passes through the same resource lookup that the tests examine, using archives_.
 */
#pragma once
// A temporary game folder as the current folder, with helpers to write loose
// files and archives, and a recorder for missing-file messages and log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_set.h"
#include "archive/archive_writer.h"
#include "archive/file_access.h"
#include "archive/path_resolver.h"
#include "common/log.h"

namespace tavok::test {

namespace fs = std::filesystem;

struct ShownMessage {
  std::string text, caption;
};

// The list outlives each fixture, which is why SetUp empties it.
inline std::vector<ShownMessage>& ShownMessages() {
  static std::vector<ShownMessage> messages;
  return messages;
}

inline void RecordMessage(const char* text, const char* caption) {
  ShownMessages().push_back({text, caption});
}

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "tavok-archive-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    fs::current_path(root_);
    ClearDirectoryCache();
    ShownMessages().clear();
    archives_.missingFiles.show = &RecordMessage;
    SetMountPointSource([] { return std::vector<std::string>{}; });
    log::SetLevel(log::Level::Debug);
    // The sink holds a pointer to this fixture, so TearDown must remove it before the object dies.
    log::SetSink([this](log::Level, const std::string& line) { logLines_.push_back(line); });
  }

  void TearDown() override {
    log::SetSink({});
    log::SetLevel(log::Level::Off);
    SetMountPointSource({});
    // Leave the temporary folder before it is deleted.
    fs::current_path(saved_);
    ClearDirectoryCache();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static void WriteFile(const fs::path& path, const std::string& content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  static std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Writes an archive holding (stored name, content) pairs.
  static void WriteArchive(const fs::path& path,
                           const std::vector<std::pair<std::string, std::string>>& files,
                           bool sorted = true) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    ArchiveWriter writer;
    writer.SetSortIndex(sorted);
    std::string error;
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(writer.Open(path.string(), error)) << error;
    for (const auto& [name, content] : files) {
      ASSERT_TRUE(writer.Add(name, {reinterpret_cast<const uint8_t*>(content.data()), content.size()},
                             error))
          << error;
    }
    ASSERT_TRUE(writer.Finish(error)) << error;
  }

  // Reads a game name through the file layer; nullopt-like "<missing>" when it fails.
  std::string Read(const char* name, int reportMissing = 1) {
    std::vector<uint8_t> data;
    // The marker keeps a failed read apart from an empty file, which gives "".
    if (!ReadWholeResource(name, &archives_, data, reportMissing)) return "<missing>";
    return std::string(data.begin(), data.end());
  }

  bool LogMentions(const std::string& fragment) const {
    for (const auto& line : logLines_)
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

  fs::path saved_, root_;
  ArchiveState archives_;
  std::vector<std::string> logLines_;
};

}  // namespace tavok::test
