// Script files: tables, bad ids, entry export and removal, shared code.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "script/dispatcher.h"
#include "script/parallel_slots.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

TEST(ScriptLoader, EmptyTablesLoadWithAllLabelsAtZero) {
  VmContext vm;
  ScriptBuilder b;
  b.End();
  ASSERT_TRUE(vm.Load(b, 0));
  const ScriptThread& t = vm.T(0);
  EXPECT_EQ(t.running, 1);
  EXPECT_EQ(t.cursor, 0u);
  EXPECT_EQ(t.codeSize, 2u);
  // A label the file does not define keeps offset 0, the start of the code.
  for (uint32_t off : t.labels) EXPECT_EQ(off, 0u);
}

TEST(ScriptLoader, LabelRemainderBytesAreIgnored) {
  VmContext vm;
  // One label record plus 4 spare bytes; the entry table still follows at 10 + L.
  ByteWriter f;
  f.U16(0);
  // One record takes 9 bytes: a byte, the id and the offset. 13 / 9 gives one record with 4 bytes
  // left over.
  const uint32_t L = 13;
  // The code offset counts from the start of the file: 10 header bytes, 13 of labels, 4 for the
  // entry table length and 9 for its record, so 36.
  f.U32(10 + L + 4 + 9);
  f.U32(L);
  f.U8(0); f.U32(5); f.U32(1);
  f.U32(0xDEADBEEF);  // remainder
  f.U32(9);
  f.U8(0); f.U32(7); f.U32(1);
  f.U8(0); f.U8(0x06);  // code: 00 06 (end)
  ASSERT_TRUE(LoadScriptFromMemory(*vm, f.Data(), vm.T(1)));
  // Ids count from 1 and the tables from 0: label 5 is element 4 and entry 7 is element 6. Reading
  // the entry table right after the label record, without the remainder, would miss it.
  EXPECT_EQ(vm.T(1).labels[4], 1u);
  EXPECT_EQ(vm->script.globalEntries.entryThread[6], &vm.T(1));
  EXPECT_EQ(vm->script.globalEntries.entryOffset[6], 1u);
}

// An id outside the table, with the table it is placed in. The name becomes the suffix of the test
// name.
struct BadId {
  const char* name;
  bool inLabels;
  uint32_t id;
};

class ScriptLoaderBadId : public ::testing::TestWithParam<BadId> {};

TEST_P(ScriptLoaderBadId, FailsAndLeavesNoEntryBehind) {
  VmContext vm;
  ScriptBuilder b;
  // Two valid entries accompany the bad id, so a load that exported them and then failed without
  // cleaning up would be noticed.
  b.Entry(3).Entry(4).End();
  if (GetParam().inLabels)
    b.LabelAt(GetParam().id, 0);
  else
    b.EntryAt(GetParam().id, 0);
  EXPECT_FALSE(vm.Load(b, 2));
  const ScriptThread& t = vm.T(2);
  EXPECT_EQ(t.running, 0);
  EXPECT_EQ(t.code, nullptr);
  EXPECT_EQ(t.codeSize, 0u);
  // A leftover pointer would let a slot start from a thread that has no code.
  for (ScriptThread* e : vm->script.globalEntries.entryThread) EXPECT_EQ(e, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ids, ScriptLoaderBadId,
                         ::testing::Values(BadId{"label0", true, 0}, BadId{"label2049", true, 2049},
                                           BadId{"entry0", false, 0}, BadId{"entry2049", false, 2049}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptLoader, LaterExportWinsAndUnloadingItClearsTheId) {
  VmContext vm;
  ScriptBuilder a, b;
  a.End().Entry(10).End();
  // Two end commands of 2 bytes each put this entry at offset 4, while the other script has it at
  // 2. The offset thus tells which export is in the table.
  b.End().End().Entry(10).End();
  ASSERT_TRUE(vm.Load(a, 1));
  ASSERT_TRUE(vm.Load(b, 2));
  GlobalEntries& g = vm->script.globalEntries;
  EXPECT_EQ(g.entryThread[9], &vm.T(2));
  EXPECT_EQ(g.entryOffset[9], 4u);
  UnloadScript(g, vm.T(2));
  // The id becomes empty and does not fall back to thread 1, although that script is still loaded
  // and contains entry 10.
  EXPECT_EQ(g.entryThread[9], nullptr);
  EXPECT_EQ(g.entryOffset[9], 0u);
  EXPECT_EQ(vm.T(2).code, nullptr);
}

TEST(ScriptLoader, ReloadingAThreadRemovesItsOldEntries) {
  VmContext vm;
  ScriptBuilder a, b;
  a.Entry(1).End();
  b.Entry(2).End();
  ASSERT_TRUE(vm.Load(a, 4));
  ASSERT_TRUE(vm.Load(b, 4));
  // Entry 1 belonged to the replaced script. Left in the table, its offset would point into the
  // new code.
  EXPECT_EQ(vm->script.globalEntries.entryThread[0], nullptr);
  EXPECT_EQ(vm->script.globalEntries.entryThread[1], &vm.T(4));
}

TEST(ScriptLoader, MalformedFilesFail) {
  VmContext vm;
  // The smallest header has 14 bytes: 2 leading bytes, the code offset, the label table length and
  // the entry table length, all little-endian. With both tables empty the code starts at 14.
  const std::vector<std::vector<uint8_t>> files = {
      {},                                           // empty
      {0, 0, 14, 0, 0, 0},                          // header cut off
      {0, 0, 14, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0, 0},  // label table past the end
      {0, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // code offset past the end
      {0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0},  // entry table past the end
  };
  for (const auto& f : files) {
    EXPECT_FALSE(LoadScriptFromMemory(*vm, f, vm.T(0))) << f.size();
    EXPECT_EQ(vm.T(0).running, 0);
  }
}

TEST(ScriptLoader, LoadScriptReadsByNameAndFailsForAMissingFile) {
  VmContext vm;
  ScriptBuilder b;
  b.Set(1, 1, 42).End();
  FakeFiles()["Scenario\\a.msc"] = b.File();
  EXPECT_TRUE(LoadScript(*vm, "Scenario\\a.msc", vm.T(3)));
  EXPECT_EQ(vm.T(3).running, 1);
  // The failed load goes to a thread that already holds a script, and that script is lost: the
  // thread ends up stopped and without code.
  EXPECT_FALSE(LoadScript(*vm, "Scenario\\missing.msc", vm.T(3)));
  EXPECT_EQ(vm.T(3).running, 0);
  EXPECT_EQ(vm.T(3).code, nullptr);
}

TEST(ScriptLoader, DefaultReaderTakesBackslashesAsFolders) {
  VmContext vm;
  SetScriptFileReader(*vm, nullptr);  // the loose-file reader
  // The process id keeps test runs that happen at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tavok_loader_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Scenario");
  ScriptBuilder b;
  b.End();
  const auto bytes = b.File();
  std::ofstream(dir / "Scenario" / "x.msc", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Where the backslash is an ordinary character in file names, this path exists only if the
  // reader turns it into a folder separator.
  const std::string name = (dir / "Scenario").string() + "\\x.msc";
  EXPECT_TRUE(LoadScript(*vm, name.c_str(), vm.T(0)));
  std::filesystem::remove_all(dir);
}

TEST(ScriptLoader, ACopyKeepsRunningAfterItsSourceIsUnloaded) {
  VmContext vm;
  ScriptBuilder b;
  // A wait of 0 ms still ends the turn, which splits the entry into two passes with room to unload
  // the source in between.
  b.End().Entry(5).Set(1, 9, 77).Wait(0).Set(1, 10, 78).End();
  ASSERT_TRUE(vm.Load(b, 8));
  vm->modes.engineState = kModeGame;
  ASSERT_TRUE(StartParallelSlot(*vm, 1, 5, 0, 0));
  RunParallelSlots(*vm);
  EXPECT_EQ(vm.Var(9), 77);
  UnloadScript(vm->script.globalEntries, vm.T(8));  // the buffer lives on in the copy
  // The second half of the entry is read from the shared buffer, which must stay alive as long as
  // the slot's thread refers to it.
  RunParallelSlots(*vm);
  EXPECT_EQ(vm.Var(10), 78);
}

}  // namespace
}  // namespace tavok::test
