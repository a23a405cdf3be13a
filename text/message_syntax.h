#pragma once
// The message text syntax: characters, escapes, ruby groups, speaker names,
// and the preprocessing done when a message starts. All text is Shift-JIS.
#include <string>
#include <string_view>
#include <vector>

#include "text/message_types.h"

namespace tavok::msg {

// A byte 0x80-0x9F or 0xE0-0xFF starts a two-byte character.
inline bool IsLead(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }
// Bytes of the character at text[pos] (1 or 2; 1 at a lone lead byte at the end; 0 at the end).
int CharBytes(std::string_view text, size_t pos);
// "\" or "_" followed by an ASCII letter.
bool IsEscapeAt(std::string_view text, size_t pos);
// Decimal digits at text[pos]; `pos` moves past them. No digits give 0.
int ReadDigits(std::string_view text, size_t& pos);
// True when the character `ch` (1 or 2 bytes) is one of the characters of `list`.
bool ListHasChar(std::string_view list, std::string_view ch);

// Where a scan stands in the ruby groups "<base,ruby>" and links "[caption,fields]".
struct MarkupScan {
  bool inRuby = false, rubyPart = false, inLink = false, linkFields = false;
  // True when the character at text[pos] (n bytes) is a mark; the state moves past it.
  bool Mark(std::string_view text, size_t pos, int n);
};

// Bytes of the first line: up to the first "_r" or "\n" or the end; an escape
// counts 0, a ruby group its base only, a link 0.
int LineWidth(std::string_view text);
// 1 + the number of "_r" + the number of "\n".
int LineCount(std::string_view text);

// Replaces every occurrence of each pair's find text, pair by pair, with "\g"
// and the pair's name (at most 9 bytes of it). The result is cut to what the
// message buffer holds, 1023 bytes, never inside a character: a message is not
// cut short at 499 bytes only because gaiji pairs are registered.
std::string ApplyGaijiPairs(std::string_view text, const std::vector<GaijiPair>& pairs);

// Copies the text, keeping ruby groups; a group whose ruby is one of the
// emphasis marks becomes one group per base character. An unfinished group at
// the end is dropped. The result fits `kTextBytes` - 1 bytes.
std::string ExpandRuby(std::string_view text, const std::vector<std::string>& emphasisMarks);

// The characters typing `text` draws as text, by the size they are drawn at
// (`size` until a "\M" changes it, the ruby at kRubyBand), in order of first
// use: escapes with their digits, gaiji, the marks of ruby groups and links,
// and the fields after a link's caption are left out.
struct PrintableRun {
  int size = 0;
  std::string text;
  bool operator==(const PrintableRun&) const = default;
};
std::vector<PrintableRun> PrintableCharacters(std::string_view text, int size);

struct SpeakerName {
  std::string speaker, voice;
  size_t textStart = 0;  // where typing starts
};
// A speaker name at the very start, between `open` and `close`, optionally
// followed by `aliasMark` and a voice name between the same brackets.
SpeakerName ParseSpeakerName(std::string_view text, std::string_view open, std::string_view close,
                             std::string_view aliasMark);

}  // namespace tavok::msg
