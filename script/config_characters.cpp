// The character table and the emphasis marks: text split into names and
// Shift-JIS characters.
#include <algorithm>
#include <cstring>

#include "script/character_table.h"
#include "script/config_state.h"
#include "script/config_commands.h"

namespace tavok {
namespace {

// Zeroes the field and copies at most its size less one byte, so the result always ends in a zero
// and carries nothing over from an earlier name.
void CopyName(CharacterName& dest, const std::string& s) {
  dest.fill(0);
  std::memcpy(dest.data(), s.data(), std::min(s.size(), dest.size() - 1));
}

// Single bytes are 0x00-0x7F and the half-width katakana 0xA1-0xDF.
bool IsSingleByte(uint8_t c) { return c < 0x80 || (c >= 0xA1 && c <= 0xDF); }

}  // namespace

int AddCharacter(CharacterTable& table, const std::string& displayName, const std::string& names,
                 const std::string& testVoice) {
  if (table.characterCount >= kMaxCharacters) return 0;
  Character& c = table.characters[size_t(table.characterCount)];
  c = Character{};
  CopyName(c.displayName, displayName);
  CopyName(c.testVoice, testVoice);
  if (names.find('|') == std::string::npos) {
    CopyName(c.name, names);
  } else {
    bool first = true;
    size_t start = 0;
    // "A||B|C" gives the name A and the aliases B and C: start goes 0, 2, 3, 5, then 7, which is
    // past the length 6 and ends the loop. Empty pieces are skipped, and aliases beyond
    // kMaxAliases are dropped without failing the call.
    while (start <= names.size()) {
      size_t bar = names.find('|', start);
      if (bar == std::string::npos) bar = names.size();
      const std::string piece = names.substr(start, bar - start);
      start = bar + 1;
      if (piece.empty()) continue;
      if (first) {
        CopyName(c.name, piece);
        first = false;
      } else if (c.aliasCount < kMaxAliases) {
        CopyName(c.aliases[size_t(c.aliasCount++)], piece);
      }
    }
  }
  ++table.characterCount;
  return 1;
}

void AppendEmphasisMarks(ScriptConfig& config, const std::string& marks) {
  std::vector<std::string>& out = config.emphasisMarks;
  // The limit counts marks kept by earlier calls as well, so repeated calls together stop at 80.
  for (size_t i = 0; i < marks.size() && out.size() < 80;) {
    // A lead byte takes the byte after it along: 81 9A 41 (hex) gives a two-byte mark and a
    // one-byte mark. A lead byte at the very end is taken alone.
    const size_t n = IsSingleByte(uint8_t(marks[i])) || i + 1 >= marks.size() ? 1 : 2;
    out.push_back(marks.substr(i, n));
    i += n;
  }
}

}  // namespace tavok
