/*
 * Pulls the shown messages out of a compiled script and puts changed ones back. Both directions
 * walk the decoded commands with ForEachCommand and know a message by its code offset, so the
 * offsets given to ReplaceMessages must come from the same bytes. FindNameMarks supplies the marks
 * by which ExtractMessages tells the speaker. Replacement does not patch bytes: it disassembles
 * the script, swaps string literals in that source and assembles the result.
 */
#include "tools/text/script_messages.h"

#include <cstdio>

#include "script/asm/assembler.h"
#include "script/asm/disassembler.h"
#include "platform/core/cp932.h"
#include "script/commands/command_table.h"
#include "text/message_syntax.h"
#include "tools/script/command_walk.h"

namespace tavok::tool {
namespace {

constexpr uint8_t kMsgShow = 0;     // group 5
constexpr uint8_t kNameMarks = 9;   // group 1

// Shift-JIS to UTF-8, or false when a character has no exact UTF-8 form.
bool ToUtf8(std::string_view sjis, std::string& out) {
  out.clear();
  for (size_t i = 0; i < sjis.size();) {
    // A lead byte at the very end would claim a byte that is not there; the limit keeps the step
    // inside the text.
    size_t n = std::min<size_t>(cp932::CharLength(static_cast<unsigned char>(sjis[i])), sjis.size() - i);
    std::string ch;
    // Control bytes are refused along with inexact characters. out then keeps the part converted
    // so far, so callers must discard it.
    if (static_cast<unsigned char>(sjis[i]) < 0x20 || !cp932::CharToUtf8Exact(sjis.substr(i, n), ch)) return false;
    out += ch;
    i += n;
  }
  return true;
}

std::string Utf8OrEmpty(std::string_view sjis) {
  std::string s;
  return ToUtf8(sjis, s) ? s : std::string();
}

// Ruby groups "<base,ruby>" and link captions "[caption,...]" of a message.
void DescribeMarkup(std::string_view text, ScriptMessage& m) {
  std::string base, ruby, caption;
  enum { kPlain, kBase, kRuby, kCaption, kLinkRest } state = kPlain;
  for (size_t i = 0; i < text.size();) {
    // At least one byte is consumed, so the loop always ends. Comparing whole characters matters
    // because the second byte of a Shift-JIS character can equal '[' or ']'.
    int n = std::max(1, msg::CharBytes(text, i));
    std::string_view ch = text.substr(i, n);
    i += n;
    switch (state) {
      case kPlain:
        if (ch == "<") state = kBase, base.clear(), ruby.clear();
        else if (ch == "[") state = kCaption, caption.clear();
        break;
      case kBase:
        // A group closed before its comma has no reading and is not recorded.
        if (ch == ",") state = kRuby;
        else if (ch == ">") state = kPlain;
        else base += ch;
        break;
      case kRuby:
        if (ch == ">") {
          m.ruby.push_back(Utf8OrEmpty(base) + "=" + Utf8OrEmpty(ruby));
          state = kPlain;
        } else {
          ruby += ch;
        }
        break;
      case kCaption:
        if (ch == "," || ch == "]") {
          m.choices.push_back(Utf8OrEmpty(caption));
          // "[Yes,1]" yields the choice "Yes" and then skips "1" up to the bracket; "[Yes]" goes
          // straight back to plain text.
          state = ch == "]" ? kPlain : kLinkRest;
        } else {
          caption += ch;
        }
        break;
      case kLinkRest:
        if (ch == "]") state = kPlain;
        break;
    }
  }
}

}  // namespace

bool FindNameMarks(std::span<const uint8_t> file, NameMarks& marks) {
  bool found = false;
  ForEachCommand(file, [&](uint32_t, const scriptasm::Command& c) {
    // The walk cannot be stopped early, so found makes later settings pass unnoticed: the first
    // one wins. Without any, marks keeps what the caller put there.
    if (found || c.group != commands::kGroupConfig || c.subOpcode != kNameMarks) return;
    marks.open = c.operands[0].text;
    marks.close = c.operands[1].text;
    found = true;
  });
  return found;
}

bool ExtractMessages(std::span<const uint8_t> file, const NameMarks& marks, std::vector<ScriptMessage>& out) {
  return ForEachCommand(file, [&](uint32_t offset, const scriptasm::Command& c) {
    if (c.group != commands::kGroupMessage || c.subOpcode != kMsgShow) return;
    ScriptMessage m;
    m.offset = offset;
    m.id = c.operands[0].tag == 0 ? c.operands[0].value : 0;
    m.cp932 = c.operands[1].text;
    if (!ToUtf8(m.cp932, m.utf8)) m.utf8.clear();
    msg::SpeakerName name = msg::ParseSpeakerName(m.cp932, marks.open, marks.close, "");
    if (!name.speaker.empty()) m.speaker = Utf8OrEmpty(name.speaker);
    DescribeMarkup(m.cp932, m);
    out.push_back(std::move(m));
  });
}

bool ReplaceMessages(std::span<const uint8_t> file, const std::map<uint32_t, std::string>& texts,
                     const std::string& scriptName, std::vector<uint8_t>& out, std::string* error) {
  scriptasm::ScriptFile parsed;
  if (!scriptasm::ParseScriptFile(file, parsed)) {
    *error = "not a script file";
    return false;
  }
  // Old and new literal of each replaced message, by code offset.
  std::map<uint32_t, std::pair<std::string, std::string>> literals;
  ForEachCommand(file, [&](uint32_t offset, const scriptasm::Command& c) {
    auto it = texts.find(offset);
    // An offset in texts that is not a message command gets no literal and has no effect.
    if (it == texts.end() || c.group != commands::kGroupMessage || c.subOpcode != kMsgShow) return;
    // The old text must be spelled just as the disassembler prints it, because it is searched for
    // as plain text below.
    literals[offset] = {scriptasm::FormatStringLiteral(c.operands[1].text), scriptasm::FormatStringLiteral(it->second)};
  });
  // The disassembly with offsets names each command line's code offset; the
  // literal is the command's last operand, just before that comment.
  scriptasm::DisassembleOptions options;
  options.offsets = true;
  std::string source = scriptasm::Disassemble(file, options), edited;
  for (size_t pos = 0; pos < source.size();) {
    size_t nl = source.find('\n', pos);
    std::string line = source.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? source.size() : nl + 1;
    // Searching from the end finds the real offset comment even if the message text contains the
    // same characters.
    size_t mark = line.rfind("    ; @");
    unsigned offset = 0;
    if (mark != std::string::npos && std::sscanf(line.c_str() + mark, "    ; @%x", &offset) == 1) {
      auto it = literals.find(offset);
      if (it != literals.end()) {
        const auto& [from, to] = it->second;
        size_t at = line.rfind(from, mark);
        // The old literal has to end exactly where the comment starts. An equal string earlier in
        // the line is thereby not replaced by mistake.
        if (at == std::string::npos || at + from.size() != mark) {
          *error = "message at code offset " + std::to_string(offset) + " not found in the disassembly";
          return false;
        }
        // Replace before erasing: from and to refer into the map entry that erase destroys.
        line.replace(at, from.size(), to);
        literals.erase(it);
      }
    }
    edited += line + "\n";
  }
  // Each replaced literal was erased, so anything left over never met its line, and the whole
  // replacement fails.
  if (!literals.empty()) {
    *error = "message at code offset " + std::to_string(literals.begin()->first) + " not found in the disassembly";
    return false;
  }
  scriptasm::AsmOptions asmOptions;
  asmOptions.allowInclude = false;
  auto result = scriptasm::Assemble(edited, scriptName, asmOptions);
  if (!result.ok) {
    *error = result.errors.empty() ? "the script does not assemble" : result.errors.front().ToString();
    return false;
  }
  // out is assigned only here, so it is unchanged after any failure.
  out = std::move(result.bytes);
  return true;
}

}  // namespace tavok::tool
