// Every engine source includes only headers of its own library or of lower
// layers; the table is the one the build turns into link edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "common/file_util.h"
#include "layer_table.h"

namespace fs = std::filesystem;
using namespace tavok::layers;

namespace {

std::string ReadFile(const fs::path& path) {
  std::vector<uint8_t> bytes;
  tavok::ReadWholeFile(path.string(), bytes);
  return std::string(bytes.begin(), bytes.end());
}

const char* kSampleTable = R"(# layer folder library
0 common      tavok_common
4 archive     tavok_archive
5 graphics/nx tavok_nx
7 script      tavok_script
7 engine      -
8 graphics/display tavok_display
8 text        tavok_text
8 sound       tavok_sound
9 ui/mode     tavok_ui_mode
9 ui          -
)";

}  // namespace

TEST(IncludeOrder, RuleOnSampleTable) {
  const std::vector<Row> table = ParseTable(kSampleTable);
  ASSERT_EQ(table.size(), 10u);
  struct Case {
    const char* file;
    const char* header;
    bool allowed;
  } cases[] = {
      {"graphics/display/layer_update.cpp", "script/operands.h", true},       // downward
      {"script/config_commands.cpp", "graphics/display/display_setup.h", false},  // upward
      {"text/message_engine.cpp", "sound/channels.h", false},                 // sibling
      {"graphics/nx/image_pack.cpp", "engine/engine_context.h", false},       // below the context
      {"script/flow_commands.cpp", "engine/engine_context.h", true},
      {"engine/engine_context.h", "ui/ui_state.h", true},                     // the aggregate
      {"ui/mode/mode_change.cpp", "ui/ui_state.h", true},                     // parent folder
      {"script/flow_commands.cpp", "ui/mode/mode_change.h", false},
      {"graphics/nx/nx_surface.cpp", "graphics/nx/nx_types.h", true},         // own library
      {"common/log.cpp", "gtest/gtest.h", true},                              // outside the tree
      {"archive/file_access.cpp", "common/log.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncludeViolation(table, c.file, c.header).empty(), c.allowed)
        << c.file << " -> " << c.header;
}

TEST(IncludeOrder, EngineSourcesFollowTheLayerTable) {
  const fs::path root = TAVOK_SOURCE_DIR;
  const std::vector<Row> table = ParseTable(ReadFile(root / "cmake/layers.txt"));
  ASSERT_FALSE(table.empty());
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  int scanned = 0;
  for (const Row& row : table) {
    if (!fs::is_directory(root / row.folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / row.folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp" && ext != ".inl") continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (RowOf(table, file) != &row) continue;  // a deeper row scans it
      ++scanned;
      std::istringstream lines(ReadFile(entry.path()));
      std::string line;
      for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string why = IncludeViolation(table, file, m[1].str());
        EXPECT_TRUE(why.empty()) << file << ":" << number << ": " << why;
      }
    }
  }
  EXPECT_GT(scanned, 100);  // the walk really found the engine's sources
}

namespace {

// Every header of this tree that `file` reaches through its includes, itself
// included; the path names the chain from the file to each header.
std::map<std::string, std::string> IncludeClosure(const fs::path& root, const std::string& file) {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::map<std::string, std::string> reached{{file, file}};
  std::vector<std::string> pending{file};
  while (!pending.empty()) {
    const std::string current = pending.back();
    pending.pop_back();
    std::istringstream lines(ReadFile(root / current));
    std::string line;
    while (std::getline(lines, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string header = m[1].str();
      if (!fs::exists(root / header) || reached.count(header)) continue;
      reached[header] = reached[current] + " -> " + header;
      pending.push_back(header);
    }
  }
  return reached;
}

}  // namespace

// The command groups whose handlers take views see no field of the engine:
// neither they nor any header they reach include the engine's context (only
// each group's selector file does).
TEST(IncludeOrder, NarrowedCommandGroupsNeverReachTheEngineContext) {
  const fs::path root = TAVOK_SOURCE_DIR;
  const char* narrowed[] = {
      "graphics/display/layer_commands.cpp",  "graphics/display/transition_commands.cpp",
      "script/flow_commands.cpp",             "script/flow_save_commands.cpp",
      "sound/sound_commands.cpp",
  };
  for (const char* file : narrowed) {
    ASSERT_TRUE(fs::exists(root / file)) << file;
    const auto reached = IncludeClosure(root, file);
    EXPECT_GT(reached.size(), 1u) << file << " includes nothing of this tree";
    const auto context = reached.find("engine/engine_context.h");
    EXPECT_TRUE(context == reached.end()) << context->second;
  }
}
