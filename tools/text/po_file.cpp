// PO syntax: comments, keywords and C-like quoted strings, continued on
// following lines by further quoted strings.
#include "tools/text/po_file.h"

#include <cstdio>

namespace tavok::tool {
namespace {

// Escapes exactly the five characters that Unquote turns back, so a text survives writing and
// parsing unchanged. Other bytes, UTF-8 sequences included, pass through as they are.
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// A keyword and its string; long texts and texts with line breaks are split
// after each "\n", as msgmerge and editors write them.
void WriteField(std::string& out, const char* keyword, std::string_view value) {
  out += keyword;
  size_t nl = value.find('\n');
  // nl is the first line break, so nl + 1 == size means the only break is the last character.
  // "a\n" stays on the keyword's line; "a\nb" gets an empty first string, then "a\n" and "b" on
  // lines of their own.
  if (nl == std::string_view::npos || nl + 1 == value.size()) {
    out += " " + Quote(value) + "\n";
    return;
  }
  out += " \"\"\n";
  while (!value.empty()) {
    nl = value.find('\n');
    // The break is counted into its piece, so joining the pieces gives back the value exactly.
    size_t n = nl == std::string_view::npos ? value.size() : nl + 1;
    out += Quote(value.substr(0, n)) + "\n";
    value.remove_prefix(n);
  }
}

// Unquotes one "..." token at the start of `s`; false on a bad escape or a
// missing closing quote.
bool Unquote(std::string_view s, std::string& out, std::string* why) {
  // Text is appended to out, not assigned, which is what lets ParsePo feed continuation lines into
  // the same field. On failure out may already hold the part read so far.
  if (s.empty() || s.front() != '"') {
    *why = "a quoted string was expected";
    return false;
  }
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      for (size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != ' ' && s[j] != '\t' && s[j] != '\r') {
          *why = "text after the closing quote";
          return false;
        }
      }
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the very last character escapes nothing; leaving the loop reports it as a
    // missing closing quote.
    if (++i == s.size()) break;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      default: *why = std::string("unknown escape \\") + s[i]; return false;
    }
  }
  *why = "the string has no closing quote";
  return false;
}

// A carriage return is dropped at the end only, which lets files with CRLF line ends parse like
// the others.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string WritePo(const std::vector<PoEntry>& entries) {
  // The header is the entry with the empty msgid; ParsePo knows it by that and drops it.
  std::string out =
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: game scripts\\n\"\n"
      "\"Language: \\n\"\n"
      "\"MIME-Version: 1.0\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n"
      "\"X-Generator: tavok-tool text export\\n\"\n";
  for (const PoEntry& e : entries) {
    out += "\n";
    // Notes and references must hold no line break, because the text after it would start a line
    // without its "#" prefix.
    for (const auto& n : e.notes) out += "#. " + n + "\n";
    for (const auto& r : e.references) out += "#: " + r + "\n";
    if (e.fuzzy) out += "#, fuzzy\n";
    WriteField(out, "msgctxt", e.context);
    WriteField(out, "msgid", e.original);
    WriteField(out, "msgstr", e.translation);
  }
  return out;
}

// Works line by line: current collects the entry, field is where a continuation string goes, and
// haveId and haveStr decide which keyword may come next. Nothing marks the end of an entry, so it
// is stored when the next one begins or the text ends. Entries are appended, and those stored
// before an error stay in the vector.
bool ParsePo(std::string_view text, std::vector<PoEntry>& entries, std::string* error) {
  PoEntry current;
  std::string* field = nullptr;  // the string the next continuation line extends
  bool haveId = false, haveStr = false;
  auto finish = [&] {
    if (haveId && !current.original.empty()) entries.push_back(std::move(current));
    current = PoEntry{};
    field = nullptr;
    haveId = haveStr = false;
  };
  int lineNo = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++lineNo;
    std::string_view line = Trim(raw);
    std::string why;
    auto fail = [&](const std::string& reason) {
      if (error) *error = std::to_string(lineNo) + ": " + reason;
      return false;
    };
    if (line.empty()) {
      // A blank line stops continuation but does not end the entry, so a msgstr may still follow
      // its msgid after a gap.
      field = nullptr;
      continue;
    }
    if (line.front() == '#') {
      // A comment after a msgstr belongs to the next entry, so the finished one must be stored
      // before the comment changes current.
      if (haveStr) finish();
      if (line.starts_with("#~")) continue;  // obsolete entries are not applied
      // The first comment or keyword sets the line, so messages about an entry point at its top.
      if (current.line == 0) current.line = lineNo;
      if (line.starts_with("#.")) current.notes.emplace_back(Trim(line.substr(2)));
      if (line.starts_with("#:")) current.references.emplace_back(Trim(line.substr(2)));
      if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) current.fuzzy = true;
      field = nullptr;
      continue;
    }
    if (line.front() == '"') {
      if (!field) return fail("a continuation string outside an entry");
      if (!Unquote(line, *field, &why)) return fail(why);
      continue;
    }
    size_t space = line.find_first_of(" \t");
    std::string_view keyword = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
    if (keyword == "msgctxt") {
      if (haveId && !haveStr) return fail("msgctxt before the msgstr of the entry above");
      if (haveStr) finish();
      if (current.line == 0) current.line = lineNo;
      field = &current.context;
    } else if (keyword == "msgid") {
      // Order matters: finish() clears haveId, so the check below fires only when the previous
      // msgid got no msgstr.
      if (haveStr) finish();
      if (haveId) return fail("a second msgid in one entry");
      if (current.line == 0) current.line = lineNo;
      haveId = true;
      field = &current.original;
    } else if (keyword == "msgstr") {
      if (!haveId || haveStr) return fail("msgstr without its msgid");
      haveStr = true;
      field = &current.translation;
    } else if (keyword.starts_with("msgid_plural") || keyword.starts_with("msgstr[")) {
      return fail("plural forms are not used by scripts");
    } else {
      return fail("unknown keyword '" + std::string(keyword) + "'");
    }
    // A keyword with nothing after it arrives here as an empty rest and fails, since even an empty
    // text needs its quotes.
    if (!Unquote(rest, *field, &why)) return fail(why);
  }
  if (haveId && !haveStr) {
    if (error) *error = std::to_string(lineNo) + ": the last entry has no msgstr";
    return false;
  }
  // No further line comes to close the last entry, so it is stored here.
  finish();
  return true;
}

}  // namespace tavok::tool
