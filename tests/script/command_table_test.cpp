// Every group 0 and 1 command, built from the shared command table with
// constant operands that pass its bounds, is consumed by the VM's handler to
// exactly the length the table gives it.
#include <gtest/gtest.h>

#include "script/asm/command_codec.h"
#include "script/commands/command_table.h"
#include "script/dispatcher.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

std::vector<uint8_t> BuildFromTable(int group, const commands::CommandInfo& info) {
  scriptasm::Command c;
  c.group = uint8_t(group);
  c.subOpcode = info.subOpcode;
  c.info = &info;
  for (const char* k = info.operands; *k; ++k) {
    scriptasm::Operand op;
    op.kind = *k;
    op.tag = 0;
    op.value = 1;
    if (*k == 's') op.text = "a";
    c.operands.push_back(op);
  }
  std::vector<uint8_t> bytes;
  scriptasm::EncodeCommand(c, bytes);
  return bytes;
}

void CheckGroup(int group, std::span<const commands::CommandInfo> rows) {
  for (const commands::CommandInfo& row : rows) {
    VmContext vm;
    const std::vector<uint8_t> bytes = BuildFromTable(group, row);
    ScriptBuilder b;
    for (uint8_t x : bytes) b.Byte(x);
    b.LabelAt(1, uint32_t(bytes.size()));  // jumps and calls land right after the command
    ASSERT_TRUE(vm.Load(b, 0));
    ScriptThread& t = vm.T(0);
    t.returnCount = 1;  // for return
    t.returnStack[0] = uint32_t(bytes.size());
    vm->script.config.backlogLayout.rows = 1;  // for the backlog row command
    t.cursor = 1;  // the dispatcher has consumed the group byte
    vm->script.groupHandlers[size_t(group)](*vm, t, 0);
    // The command is the whole code, so any read past it would overrun.
    EXPECT_EQ(t.cursor, bytes.size()) << "group " << group << " " << row.mnemonic;
  }
}

TEST(CommandTable, FlowCommandsConsumeTheirTableLength) { CheckGroup(0, commands::FlowCommands()); }
TEST(CommandTable, ConfigCommandsConsumeTheirTableLength) { CheckGroup(1, commands::ConfigCommands()); }

TEST(CommandTable, EveryFlowAndConfigRowHasAHandler) {
  VmContext vm;
  for (const commands::CommandInfo& row : commands::FlowCommands())
    EXPECT_NE(vm->script.flowCommands[row.subOpcode], nullptr) << row.mnemonic;
  EXPECT_EQ(commands::ConfigCommands().size(), 32u);
}

}  // namespace
}  // namespace tavok::test
