#pragma once
// Reading and writing gettext PO catalogues: the entries translators edit,
// each with its context, original text and translation.
#include <string>
#include <string_view>
#include <vector>

namespace tavok::tool {

struct PoEntry {
  std::vector<std::string> notes;      // "#." lines for the translator
  std::vector<std::string> references; // "#:" lines
  bool fuzzy = false;                  // "#, fuzzy": a guess, not used on import
  std::string context;                 // msgctxt
  std::string original;                // msgid
  std::string translation;             // msgstr; empty means untranslated
  int line = 0;                        // where the entry starts, when parsed
};

// A catalogue in UTF-8 with its header entry first.
std::string WritePo(const std::vector<PoEntry>& entries);

// Parses a catalogue; the header entry (empty msgid) is left out. On a syntax
// error returns false with "LINE: reason" in *error.
bool ParsePo(std::string_view text, std::vector<PoEntry>& entries, std::string* error);

}  // namespace tavok::tool
