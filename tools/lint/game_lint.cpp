/*
 * Follows a game's scripts from the system script through the script names in cfg.script and scene
 * commands, and gathers findings about them. Linter::Run makes two passes over scripts_: Collect
 * checks files and loads further scripts while that list grows, then CheckFlow checks labels,
 * entries and colour pairs, which can be judged only once every script has been read. A Linter
 * holds the state of a single run, and LintGame sorts its findings. File names are resolved from
 * the current folder, so the caller must have entered the game's folder.
 */
#include "tools/lint/game_lint.h"

#include <algorithm>
#include <tuple>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "archive/archive_set.h"
#include "archive/file_access.h"
#include "archive/path_resolver.h"
#include "platform/core/cp932.h"
#include "script/commands/command_table.h"
#include "tools/script/command_walk.h"

namespace tavok::tool {
namespace {

namespace cmd = tavok::commands;
using scriptasm::Command;

constexpr const char* kSystemScript = "Scenario\\system.msc";

// The script kind (cfg.script k) each mode loads its script from.
const std::map<int, int> kScriptKindOfMode = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 6}, {8, 8}, {9, 9}};

// The string operand that names a file, by mnemonic (operand index); empty
// names mean "none" for those that allow it.
const std::map<std::string, size_t> kFileOperand = {
    {"lay.load", 1},       {"lay.mask", 1},    {"lay.draw", 1},       {"fx.transition", 1}, {"fx.movie", 0},
    {"snd.music", 0},      {"snd.voice", 0},   {"snd.load", 1},       {"snd.voice_queue", 0},
    {"cfg.test_sound", 1}, {"cfg.character", 2},
};

// Checks that compare an operand's value with a known set pass over operands with another tag,
// since a script is never run here.
bool IsConstant(const scriptasm::Operand& o) { return o.tag == 0; }

std::string Utf8Name(const std::string& sjis) { return cp932::NameForDisplay(sjis); }

// Makes the key under which Load remembers a script, so "Scene01.msc" and "scene01.msc" are read
// once. The spelling the script used is kept in Script::name for messages and file checks.
std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

struct Script {
  std::string name;  // game name, Shift-JIS
  std::vector<uint8_t> bytes;
  // A label is looked up only in the script that uses it. Entries are also pooled in allEntries_,
  // because any script may use them.
  std::set<uint32_t> labels, entries;
};

class Linter {
 public:
  LintResult Run() {
    // Must exist before the first Load or Locate, which both hand it to the resource functions. A
    // game without Scenario.mpk is fine and is read from loose files; one that is there but does
    // not open ends the run.
    archives_ = std::make_unique<ArchiveState>();
    if (std::filesystem::exists("Scenario.mpk") && !OpenArchive("Scenario.mpk", *archives_, "Scenario")) {
      result_.error = "Scenario.mpk cannot be opened";
      return std::move(result_);
    }
    // No script names the system script, so its failure cannot be a finding and becomes the error
    // of the whole run. Load fills the error itself if the file is no script; otherwise it is
    // filled here.
    if (!Load(kSystemScript, nullptr, 0)) {
      if (result_.error.empty()) result_.error = std::string("no system script ") + kSystemScript;
      return std::move(result_);
    }
    // Scripts are checked in the order the game reaches them: the system
    // script, then the mode scripts it names, then scenes.
    for (size_t i = 0; i < scripts_.size(); ++i) Collect(i);
    // Waits until every script is collected, since the cfg.script that names a mode's script may
    // stand in a later script than the mode command. A mode without a row in kScriptKindOfMode,
    // such as 3, is passed over.
    for (auto& [mode, where] : modesEntered_) {
      auto kind = kScriptKindOfMode.find(mode);
      if (kind != kScriptKindOfMode.end() && !kindsNamed_.count(kind->second))
        Add(where.first, where.second, "unnamed-mode-script",
            "mode " + std::to_string(mode) + " is entered, but no cfg.script " + std::to_string(kind->second) +
                " names its script");
    }
    for (size_t i = 0; i < scripts_.size(); ++i) CheckFlow(i);
    return std::move(result_);
  }

 private:
  // Only the file name is converted here; the message must already be UTF-8.
  void Add(const std::string& file, uint32_t offset, const char* check, const std::string& message) {
    result_.findings.push_back({Utf8Name(file), offset, check, message});
  }

  // Where a game name leads: 0 missing, 1 found as spelled (or in an
  // archive), 2 found only with other letter case.
  int Locate(const std::string& name) {
    std::string host;
    // The exact spelling has to be tried first: the next test counts any hit as a difference in
    // letter case.
    if (std::filesystem::exists(HostPathOf("", name.c_str()))) return 1;
    if (ResolveLoosePath("", name.c_str(), false, host) && std::filesystem::is_regular_file(host)) return 2;
    FileRef file;
    // The last resort is the full lookup with the archive; a hit there counts as found as spelled.
    return OpenResource(name.c_str(), archives_.get(), file, 0, 0) ? 1 : 0;
  }

  void CheckFile(const Script& from, uint32_t offset, const std::string& name) {
    int found = Locate(name);
    if (found == 0)
      Add(from.name, offset, "missing-file", "\"" + Utf8Name(name) + "\" is neither a loose file nor in an archive");
    else if (found == 2)
      Add(from.name, offset, "file-case",
          "\"" + Utf8Name(name) + "\" exists only with other letter case: it works here, not once packed or on a case-sensitive system");
  }

  // Reads a script once; `from` is the script naming it.
  bool Load(const std::string& name, const Script* from, uint32_t offset) {
    std::string key = LowerAscii(name);
    if (loaded_.count(key)) return true;
    // Marked before reading, so a missing or broken script is reported only where it is first
    // named, and scripts that name each other do not load in circles. A true result thus means
    // "seen before or read now", not that the script is in scripts_.
    loaded_.insert(key);
    Script s;
    s.name = name;
    // Reports a missing file as a finding, which is why the failed read below adds none.
    if (from) CheckFile(*from, offset, name);
    if (!ReadWholeResource(name.c_str(), archives_.get(), s.bytes, 0, kMaxScriptFileBytes)) return false;
    scriptasm::ScriptFile parsed;
    // The callback does nothing: this walk only proves that the file can be read as a script and
    // fills the label and entry tables.
    if (!ForEachCommand(s.bytes, [](uint32_t, const Command&) {}, &parsed)) {
      if (from) Add(from->name, offset, "bad-script", "\"" + Utf8Name(name) + "\" is no script file");
      else result_.error = Utf8Name(name) + " is no script file";
      return false;
    }
    for (const auto& r : parsed.labels) s.labels.insert(r.id);
    for (const auto& r : parsed.entries) s.entries.insert(r.id);
    for (uint32_t id : s.entries) allEntries_.insert(id);
    // This may move all elements of scripts_, and `from` points at one of them, so `from` must not
    // be used after this line.
    scripts_.push_back(std::move(s));
    return true;
  }

  // Names, colours, windows, files: everything that does not depend on the
  // whole set of scripts being known.
  void Collect(size_t index) {
    // Run loads the system script first, so index 0 is the start-up script.
    const bool startup = index == 0;
    std::vector<std::pair<uint32_t, Command>> commands;
    // The commands are copied out before they are examined, because Load can grow scripts_ and so
    // move the script whose bytes are being walked.
    ForEachCommand(scripts_[index].bytes, [&](uint32_t offset, const Command& c) { commands.push_back({offset, c}); });
    for (const auto& [offset, c] : commands) {
      // Fetched anew for each command and not used after a Load, which may leave the reference
      // dangling; the branches below go through scripts_[index] instead.
      const Script& s = scripts_[index];
      const std::string m = c.info->mnemonic;
      if (auto f = kFileOperand.find(m); f != kFileOperand.end()) {
        const std::string& name = c.operands[f->second].text;
        if (!name.empty()) CheckFile(s, offset, name);
      }
      if (m == "cfg.script") {
        // The kind counts as named even if the file name is empty; only the loading depends on the
        // name.
        kindsNamed_.insert(c.operands[0].value);
        if (!c.operands[1].text.empty()) {
          Load(c.operands[1].text, &scripts_[index], offset);
        }
      } else if (m == "scene") {
        Load(c.operands[0].text, &scripts_[index], offset);
      } else if (m == "mode" && !modesEntered_.count(c.operands[0].value)) {
        // Only the first place that enters a mode is kept, so a mode whose script is unnamed gives
        // one finding, not one for every use.
        modesEntered_[c.operands[0].value] = {scripts_[index].name, offset};
      } else if (m == "cfg.colour" && IsConstant(c.operands[0])) {
        colours_.insert(c.operands[0].value);
      } else if (m == "msg.window") {
        // Never reset, so a window opened in one script also counts for scripts collected later.
        // The order is that of scripts_, not the order of play.
        windowSeen_ = true;
        for (size_t k = 4; k <= 7; ++k) CheckColour(index, offset, c.operands[k], m);
      } else if (m == "msg.name") {
        for (size_t k = 5; k <= 6; ++k) CheckColour(index, offset, c.operands[k], m);
      } else if (m == "lay.text") {
        CheckColour(index, offset, c.operands[4], m);
        if (startup)
          Add(scripts_[index].name, offset, "startup-text",
              "lay.text in the start-up script: it runs before the first frame and is never seen");
      } else if (m == "msg.show") {
        if (startup) {
          Add(scripts_[index].name, offset, "startup-message",
              "msg.show in the start-up script: the start-up run does not wait for clicks, so the message is never read");
        } else if (!windowSeen_) {
          Add(scripts_[index].name, offset, "message-before-window",
              "msg.show before any msg.window: the message has no window and shows no text");
        }
      }
    }
  }

  // Colour pairs are defined at start-up, before any use can run; a use is
  // checked once all scripts have been read, so its order does not matter.
  void CheckColour(size_t index, uint32_t offset, const scriptasm::Operand& o, const std::string& mnemonic) {
    // Pair 0 is never checked, nor is a value that is not constant. The rest waits in
    // pendingColours_ for CheckFlow.
    if (IsConstant(o) && o.value != 0) pendingColours_.push_back({index, offset, o.value, mnemonic});
  }

  // Labels named by the fields of text links, "[caption,*12,*13,*14]".
  static std::vector<uint32_t> LinkLabels(std::string_view text) {
    std::vector<uint32_t> labels;
    bool inRuby = false;
    // Steps by whole characters, since the second byte of a Shift JIS character can equal a
    // bracket: the long vowel mark is 0x81 0x5B, and 0x5B alone is "[".
    for (size_t i = 0; i < text.size(); i += size_t(cp932::CharLength(static_cast<unsigned char>(text[i])))) {
      const char c = text[i];
      if (c == '<') inRuby = true;
      if (c == '>') inRuby = false;
      // A bracket between "<" and ">" belongs to ruby text and opens no link.
      if (c != '[' || inRuby) continue;
      size_t end = text.find(']', i);
      std::string_view link = text.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      // Starts at the first comma, so the caption is never searched. From "[Go,*12,*13]" the
      // fields "*12" and "*13" give 12 and 13; a field without a star is skipped.
      for (size_t comma = link.find(','); comma != std::string_view::npos; comma = link.find(',', comma + 1)) {
        if (comma + 1 < link.size() && link[comma + 1] == '*') {
          uint32_t id = 0;
          // The bound on id stops the loop after six significant digits at the latest, so the
          // number cannot overflow.
          for (size_t k = comma + 2; k < link.size() && link[k] >= '0' && link[k] <= '9' && id < 100000; ++k)
            id = id * 10 + uint32_t(link[k] - '0');
          labels.push_back(id);
        }
      }
      // A link without a closing bracket was read up to the end of the text, so nothing is left to
      // scan.
      if (end == std::string_view::npos) break;
      i = end;
    }
    return labels;
  }

  void CheckFlow(size_t index) {
    const Script& s = scripts_[index];
    ForEachCommand(s.bytes, [&](uint32_t offset, const Command& c) {
      // This is the message command whose operand 1 holds the shown text; its links name labels
      // inside the text, where the operand check below cannot see them.
      if (c.group == cmd::kGroupMessage && c.subOpcode == 0) {
        for (uint32_t id : LinkLabels(c.operands[1].text))
          if (!s.labels.count(id))
            Add(s.name, offset, "missing-label",
                "a text link names label " + std::to_string(id) + ", which the script does not have");
      }
      for (size_t k = 0; k < c.operands.size(); ++k) {
        const auto& o = c.operands[k];
        if (!IsConstant(o)) continue;
        // Kind 'l' is a label of this very script, kind 'e' an entry that any script read may
        // export. The value 0 is accepted for both without a lookup.
        if (o.kind == 'l' && o.value != 0 && !s.labels.count(uint32_t(o.value)))
          Add(s.name, offset, "missing-label",
              std::string(c.info->mnemonic) + " names label " + std::to_string(o.value) + ", which the script does not have");
        if (o.kind == 'e' && o.value != 0 && !allEntries_.count(uint32_t(o.value)))
          Add(s.name, offset, "missing-entry",
              std::string(c.info->mnemonic) + " names entry " + std::to_string(o.value) + ", which no script exports");
      }
    });
    // Done only with the last script, so each pending use is judged once. Run has finished all
    // Collect calls by then, so colours_ is complete.
    if (index + 1 == scripts_.size()) {
      for (const auto& p : pendingColours_) {
        if (!colours_.count(p.value))
          Add(scripts_[p.index].name, p.offset, "undefined-colour",
              p.mnemonic + " uses colour pair " + std::to_string(p.value) + ", which no cfg.colour defines");
      }
    }
  }

  struct PendingColour {
    // An index, because a pointer into scripts_ would not survive the list growing.
    size_t index;
    uint32_t offset;
    int32_t value;
    std::string mnemonic;
  };

  LintResult result_;
  std::unique_ptr<ArchiveState> archives_;
  std::vector<Script> scripts_;
  // Lowered names of all scripts asked for, including those that could not be read.
  std::set<std::string> loaded_;
  std::set<uint32_t> allEntries_;
  std::set<int32_t> kindsNamed_, colours_;
  // Mode to the script and code offset that first entered it.
  std::map<int32_t, std::pair<std::string, uint32_t>> modesEntered_;
  std::vector<PendingColour> pendingColours_;
  bool windowSeen_ = false;
};

}  // namespace

LintResult LintGame() {
  LintResult result = Linter().Run();
  // Scripts are visited in the order they are reached, and the two passes add findings separately,
  // so sorting brings each script's findings together in code order. Being stable, it keeps
  // findings at the same command in the order they were made.
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const LintFinding& a, const LintFinding& b) { return std::tie(a.file, a.offset) < std::tie(b.file, b.offset); });
  return result;
}

}  // namespace tavok::tool
