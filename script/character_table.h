#pragma once
// The characters configured by the system script (configuration command 3):
// display name, the name voices are matched by, its aliases and a test voice.
#include <array>
#include <cstdint>

namespace tavok {

inline constexpr int kMaxCharacters = 64;
inline constexpr int kMaxAliases = 30;
inline constexpr int kCharacterNameBytes = 60;  // 59 bytes and a terminator

using CharacterName = std::array<char, kCharacterNameBytes>;

struct Character {
  CharacterName displayName{};
  CharacterName name{};
  std::array<CharacterName, kMaxAliases> aliases{};
  int32_t aliasCount = 0;
  CharacterName testVoice{};
};

struct CharacterTable {
  int32_t characterCount = 0;
  std::array<Character, kMaxCharacters> characters{};
};

}  // namespace tavok
