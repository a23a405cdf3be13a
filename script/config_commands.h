#pragma once
// Group 1 pieces kept in their own files.
#include <cstdint>
#include <string>

namespace tavok {

struct CharacterTable;
struct ScriptConfig;
struct SettingsView;

// Sub-command 3: adds a character; 0 when the table already holds 64.
int AddCharacter(CharacterTable& table, const std::string& displayName, const std::string& names,
                 const std::string& testVoice);

// Sub-command 28: changes setting k (i is the character number for 16, 17).
void ChangeSetting(const SettingsView& view, int k, int32_t i, int32_t v);

// Sub-command 24: appends each Shift-JIS character of marks, 80 at most in all.
void AppendEmphasisMarks(ScriptConfig& config, const std::string& marks);

}  // namespace tavok
