// tavok-tool text: message texts of scripts out to a PO catalogue for
// translators, and a translated catalogue back into scripts.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "common/file_util.h"
#include "platform/core/cp932.h"
#include "tools/text/po_file.h"
#include "tools/text/script_messages.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace {

using tavok::tool::PoEntry;
using tavok::tool::ScriptMessage;

constexpr const char* kUsage =
    "usage: tavok-tool text export -o FILE.po SCRIPT.msc...\n"
    "       tavok-tool text import -o OUT.msc SCRIPT.msc FILE.po\n"
    "export writes every message of the scripts to a gettext PO catalogue: the\n"
    "context is the script's file name and the message id, the original text is\n"
    "the msgid, and comments name the speaker, ruby readings and choice captions.\n"
    "import writes a copy of the script with the translated messages; entries\n"
    "left empty or marked fuzzy keep the original text. Without translations\n"
    "the copy is byte for byte the original. A translation that Shift-JIS cannot\n"
    "hold is refused, naming the entry. Exit status: 0 done, 1 failed, 2 usage.\n";

// Accepts both kinds of slash, so the name comes out the same for either path style.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Export writes this key and Import rebuilds it, so the two must agree. "data/s01.msc" with id 12
// gives "s01.msc:12": the script may move to another directory, but under a new file name its
// entries are no longer found.
std::string Context(const std::string& script, const ScriptMessage& m) {
  return BaseName(script) + ":" + std::to_string(m.id);
}

bool ReadScript(const std::string& path, std::vector<uint8_t>& bytes) {
  if (tavok::ReadWholeFile(path, bytes)) return true;
  std::fprintf(stderr, "%s: cannot read the file\n", path.c_str());
  return false;
}

int Export(const std::string& output, const std::vector<std::string>& scripts) {
  // All scripts are loaded before any is extracted, because the speaker marks may sit in a later
  // file than the messages that need them.
  std::vector<std::vector<uint8_t>> files(scripts.size());
  tavok::tool::NameMarks marks;
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (!ReadScript(scripts[i], files[i])) return 1;
  }
  // The speaker marks are set once, in the system script, for every scene.
  for (const auto& f : files) {
    // The first script on the command line that sets marks decides for all; if none does, the
    // defaults of NameMarks stay.
    if (tavok::tool::FindNameMarks(f, marks)) break;
  }
  std::vector<PoEntry> entries;
  for (size_t i = 0; i < scripts.size(); ++i) {
    std::vector<ScriptMessage> messages;
    if (!tavok::tool::ExtractMessages(files[i], marks, messages)) {
      std::fprintf(stderr, "%s: not a script file\n", scripts[i].c_str());
      return 1;
    }
    for (const ScriptMessage& m : messages) {
      // "@", at most eight hex digits and the NUL take 10 bytes, so 16 are enough.
      char at[16];
      std::snprintf(at, sizeof at, "@%06x", m.offset);
      // An entry with an empty msgid would be taken for the header when the catalogue is parsed.
      // Leaving a message out is reported but does not change the exit status.
      if (m.utf8.empty()) {
        std::fprintf(stderr, "%s:%s: message %d holds bytes that are no text; left out\n", scripts[i].c_str(), at, m.id);
        continue;
      }
      PoEntry e;
      if (!m.speaker.empty()) e.notes.push_back("speaker: " + m.speaker);
      for (const auto& r : m.ruby) e.notes.push_back("ruby: " + r);
      for (const auto& c : m.choices) e.notes.push_back("choice: " + c);
      e.references.push_back(BaseName(scripts[i]) + ":" + at);
      e.context = Context(scripts[i], m);
      e.original = m.utf8;
      entries.push_back(std::move(e));
    }
  }
  // The catalogue is written once, after every script was extracted, so a failure above leaves an
  // existing file alone.
  std::string text = tavok::tool::WritePo(entries);
  if (!tavok::WriteFileAtomic(output, text.data(), text.size())) {
    std::fprintf(stderr, "%s: cannot write the file\n", output.c_str());
    return 1;
  }
  return 0;
}

int Import(const std::string& output, const std::string& script, const std::string& poPath) {
  std::vector<uint8_t> bytes, poBytes;
  if (!ReadScript(script, bytes) || !ReadScript(poPath, poBytes)) return 1;
  std::vector<PoEntry> entries;
  std::string why;
  if (!tavok::tool::ParsePo(std::string_view(reinterpret_cast<const char*>(poBytes.data()), poBytes.size()), entries,
                            &why)) {
    // why already begins with the line number, which makes the output read FILE:LINE: reason.
    std::fprintf(stderr, "%s:%s\n", poPath.c_str(), why.c_str());
    return 1;
  }
  // Context and original text together find an entry, so two messages that
  // share an id keep their own translations.
  std::map<std::pair<std::string, std::string>, const PoEntry*> byKey;
  // The map points into entries, which must not grow or be reordered from here on. If two entries
  // have the same context and msgid, the later one wins.
  for (const PoEntry& e : entries) byKey[{e.context, e.original}] = &e;

  // The default marks will do: they affect only the speaker, and matching uses the id and text.
  tavok::tool::NameMarks marks;
  std::vector<ScriptMessage> messages;
  if (!tavok::tool::ExtractMessages(bytes, marks, messages)) {
    std::fprintf(stderr, "%s: not a script file\n", script.c_str());
    return 1;
  }
  std::map<uint32_t, std::string> texts;
  int failures = 0;
  for (const ScriptMessage& m : messages) {
    // The msgid must equal the script's present text, so a translation whose original has since
    // changed is not applied.
    auto it = byKey.find({Context(script, m), m.utf8});
    if (m.utf8.empty() || it == byKey.end()) continue;
    const PoEntry& e = *it->second;
    if (e.fuzzy || e.translation.empty()) continue;
    std::string cp932;
    size_t bad = 0;
    if (!tavok::cp932::FromUtf8(e.translation, cp932, &bad)) {
      // bad is the byte position of the character that failed. The limit keeps a sequence cut off
      // at the end of the text from reaching past it.
      size_t n = std::min<size_t>(tavok::cp932::Utf8CharLength(static_cast<unsigned char>(e.translation[bad])),
                                  e.translation.size() - bad);
      std::fprintf(stderr, "%s:%d: entry %s: '%s' at byte %zu of the translation has no Shift-JIS form\n",
                   poPath.c_str(), e.line, e.context.c_str(), e.translation.substr(bad, n).c_str(), bad);
      // Counting instead of returning lets one run name all entries that cannot be converted; the
      // check after the loop then stops before anything is written.
      ++failures;
      continue;
    }
    texts[m.offset] = cp932;
  }
  if (failures) return 1;
  std::vector<uint8_t> out;
  if (!tavok::tool::ReplaceMessages(bytes, texts, script, out, &why)) {
    std::fprintf(stderr, "%s: %s\n", script.c_str(), why.c_str());
    return 1;
  }
  if (!tavok::WriteFileAtomic(output, out.data(), out.size())) {
    std::fprintf(stderr, "%s: cannot write the file\n", output.c_str());
    return 1;
  }
  // Counts messages, not entries: two messages with the same id and text are served by one entry
  // and count twice.
  std::fprintf(stderr, "%s: %zu of %zu messages translated\n", output.c_str(), texts.size(), messages.size());
  return 0;
}

int RunText(int argc, char** argv) {
  std::string output;
  tavok::tool::ToolArgs args("text");
  args.Value("-o", &output);
  int status = 0;
  if (!args.ParseOrReport(argc, argv, kUsage, kUsage, status)) return status;
  std::vector<std::string> inputs = args.Positional();
  const std::string action = inputs.empty() ? "" : inputs.front();
  // With the action removed, inputs holds only file names: the scripts for export, or the script
  // and the catalogue for import.
  if (!inputs.empty()) inputs.erase(inputs.begin());
  const bool exporting = action == "export";
  // Export needs at least one script, import exactly two files in fixed order. "text import -o
  // a.msc s.msc" leaves one input and gets the usage text with status 2.
  if ((!exporting && action != "import") || output.empty() || inputs.empty() || (!exporting && inputs.size() != 2)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return exporting ? Export(output, inputs) : Import(output, inputs[0], inputs[1]);
}

}  // namespace

TAVOK_TOOL_COMMAND(text, "text", "export message texts to a PO file for translation, and import them", RunText);
