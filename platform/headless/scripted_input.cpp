#include "platform/headless/scripted_input.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/core/timed_lines.h"

namespace tavok {

namespace {

// An input file is a few events a line; these bounds are far above any real
// one and keep a device or a runaway file from filling memory.
constexpr size_t kMaxInputLineBytes = 4096;
constexpr size_t kMaxInputFileBytes = size_t(16) << 20;

// Reads up to `limit` bytes of the file; false if it cannot be read.
bool ReadAtMost(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  out.clear();
  uint8_t buf[65536];
  size_t n;
  while (out.size() < limit && (n = std::fread(buf, 1, std::min(sizeof buf, limit - out.size()), f)) > 0)
    out.insert(out.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  if (!ok) why = std::strerror(errno);
  std::fclose(f);
  return ok;
}

bool ParseUpDown(std::string_view word, bool& down) {
  if (word == "down") return down = true, true;
  if (word == "up") return down = false, true;
  return false;
}

// Parses one non-empty line's words into an event; returns the problem or "".
std::string ParseEvent(const std::vector<std::string_view>& w, ScriptedEvent& e) {
  if (!ParseNumber(w[0], e.tick)) return "tick number expected, found \"" + std::string(w[0]) + "\"";
  if (w.size() < 2) return "event name expected after the tick";
  std::string_view verb = w[1];
  size_t want = 2;
  if (verb == "move") {
    e.kind = ScriptedEvent::Kind::Move;
    want = 4;
    if (w.size() == want && (!ParseNumber(w[2], e.x) || !ParseNumber(w[3], e.y))) return "move needs X Y integers";
  } else if (verb == "down" || verb == "up") {
    e.kind = ScriptedEvent::Kind::Button;
    e.down = verb == "down";
    want = 3;
    if (w.size() == want && !ButtonFromName(w[2], e.button)) return "button must be left, right or middle";
  } else if (verb == "key") {
    e.kind = ScriptedEvent::Kind::Key;
    want = 4;
    if (w.size() == want) {
      if (!KeyFromName(w[2], e.key)) return "unknown key \"" + std::string(w[2]) + "\"";
      if (!ParseUpDown(w[3], e.down)) return "key needs down or up";
    }
  } else if (verb == "wheel") {
    e.kind = ScriptedEvent::Kind::Wheel;
    want = 3;
    if (w.size() == want && !ParseNumber(w[2], e.delta)) return "wheel needs a DELTA integer";
  } else if (verb == "close") {
    e.kind = ScriptedEvent::Kind::Close;
  } else if (verb == "activate") {
    e.kind = ScriptedEvent::Kind::Activate;
  } else if (verb == "deactivate") {
    e.kind = ScriptedEvent::Kind::Deactivate;
  } else {
    return "unknown event \"" + std::string(verb) + "\"";
  }
  if (w.size() != want) return std::string(verb) + " takes " + std::to_string(want - 2) + " argument(s)";
  return {};
}

}  // namespace

bool ParseScriptedInput(std::string_view text, std::vector<ScriptedEvent>& out, std::string* error) {
  out.clear();
  auto parse = [&](const std::vector<std::string_view>& words, int lineNo) {
    ScriptedEvent e;
    e.line = lineNo;
    std::string problem = ParseEvent(words, e);
    if (problem.empty()) out.push_back(e);
    return problem;
  };
  if (!ParseTimedLines(text, kMaxInputLineBytes, parse, error)) return false;
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.tick < b.tick; });
  return true;
}

bool LoadScriptedInput(const std::string& path, std::vector<ScriptedEvent>& out, std::string* error) {
  std::string problem;
  // One byte past the bound tells a file that is too long from one that fits.
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadAtMost(path, kMaxInputFileBytes + 1, bytes, why)) {
    problem = "cannot read it: " + why;
  } else if (bytes.size() <= kMaxInputFileBytes) {
    ParseScriptedInput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out, &problem);
  } else {
    // The bound falls inside a line: the lines before it are whole and are
    // checked first, so the first bad line is the one named.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), kMaxInputFileBytes);
    const size_t lastBreak = text.rfind('\n');
    const std::string_view whole = lastBreak == std::string_view::npos ? std::string_view() : text.substr(0, lastBreak);
    const size_t cutAt = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    const size_t cutLine = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    if (ParseScriptedInput(whole, out, &problem)) {
      problem = "line " + std::to_string(cutLine) + ": " +
                (text.size() - cutAt > kMaxInputLineBytes
                     ? "longer than " + std::to_string(kMaxInputLineBytes) + " bytes"
                     : "the file goes on past " + std::to_string(kMaxInputFileBytes) + " bytes");
    }
  }
  if (problem.empty()) return true;
  out.clear();
  if (error) *error = path + ": " + problem;
  return false;
}

}  // namespace tavok
