// The trace log shows each command a thread runs and why it stopped.
#include <gtest/gtest.h>

#include "common/log.h"
#include "script/dispatcher.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

TEST(Trace, EachCommandAndTheStopReasonAreLogged) {
  VmContext vm;
  std::vector<std::string> lines;
  const log::Level saved = log::GetLevel();
  log::SetLevel(log::Level::Trace);
  // The sink refers to the local vector, so it has to be taken out again before the test returns.
  log::SetSink([&](log::Level, const std::string& line) { lines.push_back(line); });
  ScriptBuilder b;
  // The assignment takes 13 bytes, so the wait starts at 0x0d; the wait takes 8, which puts the
  // unknown group byte at 0x15.
  b.Set(1, 3, 4).Wait(0).Byte(7);
  ASSERT_TRUE(vm.Load(b, kSceneThread));
  RunThread(*vm, vm.T(kSceneThread), 0);
  // The wait ends the first turn, even at zero milliseconds, so the bad byte is only reached in a
  // second one.
  RunThread(*vm, vm.T(kSceneThread), 0);
  log::SetSink({});
  log::SetLevel(saved);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_NE(all.find("T7 @000000: assign"), std::string::npos) << all;
  EXPECT_NE(all.find("T7 @00000d: wait"), std::string::npos) << all;
  EXPECT_NE(all.find("T7 stopped at 000015: unknown command group"), std::string::npos) << all;
}

}  // namespace
}  // namespace tavok::test
