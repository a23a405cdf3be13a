// The command tables must list every defined sub-opcode of every group, with
// unique mnemonics and well-formed signatures: the VM, the assembler and the
// disassembler all trust them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/commands/command_table.h"
#include "script/commands/operand_tags.h"

namespace tavok::commands {
namespace {

// Both ends are included, so Range(0, 4) gives five values; a last below first gives an empty
// list.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

// Written out by hand apart from the tables, so a command added to or removed from a table fails
// the test until this list follows. A group outside the seven cases gets an empty list.
std::vector<int> ExpectedSubOpcodes(int group) {
  switch (group) {
    case kGroupFlow: {
      std::vector<int> v = Range(0, 20);
      // The flow group has holes: 21, 24 to 31 and 33 to 47 are undefined, so one range cannot
      // describe it.
      for (int s : {22, 23, 32, 48, 49, 50, 51, 52, 53, 54, 55}) v.push_back(s);
      return v;
    }
    case kGroupConfig: return Range(0, 31);
    case kGroupLayer: return Range(0, 23);
    case kGroupTransition: return Range(0, 3);
    case kGroupHook: return Range(0, 4);
    case kGroupMessage: return Range(0, 7);
    case kGroupSound: return Range(0, 14);
  }
  return {};
}

TEST(CommandTable, EveryGroupListsExactlyItsDefinedSubOpcodes) {
  auto groups = CommandGroups();
  // Must stop the test on a mismatch, because the loop indexes groups up to kGroupCount.
  ASSERT_EQ(groups.size(), size_t(kGroupCount));
  for (int g = 0; g < kGroupCount; ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    EXPECT_EQ(groups[g].group, g);
    std::vector<int> listed;
    for (const CommandInfo& c : groups[g].commands) listed.push_back(c.subOpcode);
    EXPECT_EQ(listed, ExpectedSubOpcodes(g));  // also proves sorted and unique
    // Goes through each value a one-byte sub-opcode can take, so the lookup must also refuse the
    // holes, such as 21 in the flow group.
    for (int s = 0; s < 256; ++s) {
      bool defined = std::set<int>(listed.begin(), listed.end()).count(s) != 0;
      EXPECT_EQ(FindCommand(g, s) != nullptr, defined) << "sub-opcode " << s;
    }
  }
  EXPECT_EQ(FindCommand(7, 0), nullptr);
  EXPECT_EQ(FindCommand(-1, 0), nullptr);
}

TEST(CommandTable, MnemonicsAreUniqueAndSignaturesValid) {
  std::set<std::string> seen;
  for (const CommandGroupInfo& g : CommandGroups()) {
    for (const CommandInfo& c : g.commands) {
      SCOPED_TRACE(c.mnemonic);
      EXPECT_TRUE(seen.insert(c.mnemonic).second) << "duplicate mnemonic";
      EXPECT_TRUE(IsValidSignature(c.operands)) << c.operands;
      EXPECT_NE(std::string(c.summary), "");
      // Starts at a value no group has, so a lookup that finds the command but leaves the output
      // unset still fails below.
      int group = -1;
      // Compares addresses: the lookup must return the very entry that CommandGroups() lists, not
      // an equal copy.
      EXPECT_EQ(FindCommandByMnemonic(c.mnemonic, &group), &c);
      EXPECT_EQ(group, g.group);
      // The assembler reads operands as names: nothing may look like an operand.
      EXPECT_EQ(EngineValueTag(c.mnemonic), -1);
    }
  }
  EXPECT_EQ(FindCommandByMnemonic("no.such", nullptr), nullptr);
}

// Layouts the handlers depend on most, spelled out once from the byte formats.
TEST(CommandTable, KeyLayouts) {
  struct Case { int group, sub; const char* signature; };
  const Case cases[] = {
      {0, 0, "bibn"}, {0, 1, "nbnbl"}, {0, 5, "nb"}, {0, 8, "s"}, {0, 32, "nebb"},
      {0, 55, "bnn"}, {1, 8, "nnnnnnn"}, {1, 9, "sssb"}, {1, 28, "bnn"},
      {2, 0, "ns"}, {2, 12, "nnnnb"}, {2, 22, "nsnnnn"}, {3, 0, "nsnb"},
      {4, 0, "nh"}, {5, 0, "ns"}, {5, 1, "nnnnnnnn"}, {6, 0, "sbn"}, {6, 14, "nl"},
  };
  for (const Case& c : cases) {
    const CommandInfo* info = FindCommand(c.group, c.sub);
    ASSERT_NE(info, nullptr) << c.group << "/" << c.sub;
    EXPECT_STREQ(info->operands, c.signature) << info->mnemonic;
  }
}

// The language reference lists every command with its signature.
TEST(CommandTable, EveryCommandIsDocumented) {
  std::ifstream in(std::string(TAVOK_SOURCE_DIR) + "/docs/script-language.md");
  std::stringstream doc;
  doc << in.rdbuf();
  // A file that cannot be opened also leaves the text empty, so a wrong source path stops here
  // instead of reporting each command as undocumented.
  ASSERT_FALSE(doc.str().empty());
  for (const CommandGroupInfo& g : CommandGroups()) {
    for (const CommandInfo& c : g.commands) {
      // The row must match to the character, spacing included. Sub-opcode 5 of group 0, for
      // example, needs the columns 5, wait and nb; a command without operands needs the dash as
      // its signature.
      std::string row = "| " + std::to_string(c.subOpcode) + " | `" + c.mnemonic + "` | `" +
                        (*c.operands ? c.operands : "—") + "` |";
      EXPECT_NE(doc.str().find(row), std::string::npos) << "docs/script-language.md lacks: " << row;
    }
  }
}

TEST(OperandTags, KnownTagsAndNames) {
  std::set<int> known;
  for (int t = 0; t < 256; ++t) if (IsKnownOperandTag(t)) known.insert(t);
  std::set<int> expected = {0, 1, 2, 3, 4, 7, 8, 9, 10};
  for (int t = 100; t <= 125; ++t) if (t != 103) expected.insert(t);
  EXPECT_EQ(known, expected);
  // An unknown tag, such as 103 or 5, counts as a single byte, while a known one like 125 takes
  // five: the tag and a 32-bit value.
  EXPECT_EQ(OperandSize(103), 1);
  EXPECT_EQ(OperandSize(5), 1);
  EXPECT_EQ(OperandSize(125), 5);
  for (int t : expected) {
    // Tags 0 to 3 have no engine value name because they are written in other forms: tag 1 with
    // value 5 reads s5, and tag 3 with value 6 reads rnd(6).
    if (t <= 3) {
      EXPECT_EQ(EngineValueName(t), nullptr);
    } else {
      ASSERT_NE(EngineValueName(t), nullptr) << t;
      EXPECT_EQ(EngineValueTag(EngineValueName(t)), t);
    }
  }
  EXPECT_EQ(EngineValueTag("TEXTSPEED"), 100);
  EXPECT_EQ(EngineValueTag("nothing"), -1);
}

}  // namespace
}  // namespace tavok::commands
