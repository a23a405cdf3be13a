// The VM and the command tables must agree on every layout: a program of
// commands that succeed in a bare engine is run by the real dispatcher, and
// the offsets it traces must be exactly the command boundaries the
// disassembler finds. A handler that reads one operand too many or too few
// shifts every later offset.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/asm/assembler.h"
#include "script/asm/command_codec.h"
#include "script/asm/disassembler.h"
#include "script/asm/script_file.h"
#include "script/dispatcher.h"
#include "app/subsystem_wiring.h"
#include "graphics/display/display_setup.h"
#include "script/script_thread.h"

namespace tavok::scriptasm {
namespace {

const char* const kProgram = R"(
    assign s5 = 10
    assign g7 += op(103)
    if s5 == 10 jump next
    nop
next:
    call sub
    frameskip 1
    parallel 3, 0, 1, 1
    rightclick.label next
    jump.archive_failed next
    wait 0, 1
sub_done:
    cfg.title "title"
    cfg.var1101 9
    cfg.test_sound 1, "Scenario\voice.ogg"
    cfg.colour 2, 1, 2, 3, 4, 5, 6
    cfg.name_marks "[", "]", "@", 1
    cfg.line_layout 20, 3
    cfg.kinsoku 0, 9, "、。"
    cfg.scene_title 3, "scene", "sub"
    cfg.slot_style 1, 20, 1, 0, 0
    cfg.slot_element 2, 4, 100, 200
    cfg.backlog_layout 5, 20, 1, 20, 2, 10, 3
    cfg.backlog_row 2, 1, 2, 3, 4
    cfg.sample_colour 4
    cfg.emphasis "・"
    cfg.menu_enable 7, 1
    cfg.settings_screen 9, 5
    cfg.setting 0, 0, 5
    cfg.setting 99, 1, 2
    cfg.gaiji "find", "12"
    end
sub:
    return
)";

// Runs `source` on one thread of `ctx` with the trace log on: the trace lines,
// the debug lines (why a thread stopped) and the table's command boundaries.
struct TracedRun {
  std::set<uint32_t> boundaries;
  std::vector<std::string> traced;
  std::string debugLines;
  bool stillRunning = false;
};

void RunTraced(EngineContext& ctx, const char* source, TracedRun& run) {
  AsmResult built = Assemble(source, "agreement.s");
  ASSERT_TRUE(built.ok) << (built.errors.empty() ? "" : built.errors[0].ToString());
  ScriptFile file;
  ASSERT_TRUE(ParseScriptFile(built.bytes, file));
  for (size_t pos = 0; pos < file.code.size();) {
    Command c;
    ASSERT_EQ(DecodeCommand(file.code, pos, c), DecodeStatus::kOk) << "at " << pos;
    run.boundaries.insert(uint32_t(pos));
    pos += c.length;
  }
  log::Level before = log::GetLevel();
  log::SetLevel(log::Level::Trace);
  log::SetSink([&](log::Level level, const std::string& line) {
    if (level == log::Level::Trace) run.traced.push_back(line);
    else run.debugLines += line + "\n";
  });
  ScriptThread t;
  t.traceName = "test";
  t.code = std::make_shared<const std::vector<uint8_t>>(file.code);
  t.codeSize = uint32_t(file.code.size());
  for (const TableRecord& r : file.labels) t.labels[r.id - 1] = r.offset;
  t.running = 1;
  for (int turn = 0; turn < 20 && t.running; ++turn) RunThread(ctx, t, 0);
  log::SetSink({});
  log::SetLevel(before);
  run.stillRunning = t.running != 0;
}

uint32_t TracedOffset(const std::string& line) {
  size_t at = line.find(" @");
  return at == std::string::npos ? ~0u : uint32_t(std::stoul(line.substr(at + 2, 6), nullptr, 16));
}

TEST(VmAgreement, TracedOffsetsAreTheTableBoundaries) {
  auto ctx = std::make_unique<EngineContext>();
  TracedRun run;
  RunTraced(*ctx, kProgram, run);
  const std::set<uint32_t>& boundaries = run.boundaries;
  const std::vector<std::string>& traced = run.traced;
  const std::string& debugLines = run.debugLines;

  EXPECT_FALSE(run.stillRunning);
  ASSERT_FALSE(traced.empty());
  // Every traced command decodes at its offset, and the command the VM ran
  // after it starts where the table says it ends (or at a jump target).
  for (const std::string& line : traced) {
    EXPECT_EQ(line.find(".bytes"), std::string::npos) << line;
    size_t at = line.find(" @");
    ASSERT_NE(at, std::string::npos) << line;
    uint32_t offset = uint32_t(std::stoul(line.substr(at + 2, 6), nullptr, 16));
    EXPECT_TRUE(boundaries.count(offset)) << "the VM ran a command at " << offset
                                          << ", which is no command boundary: " << line;
  }
  const std::string last = traced.back();
  EXPECT_NE(last.find(": end"), std::string::npos) << last << "\n" << debugLines;
  // The sub-routine returned to the command after the call, so the VM found
  // the same end of "call sub" as the table.
  bool sawFrameskip = false;
  for (const std::string& line : traced) sawFrameskip |= line.find("frameskip 1") != std::string::npos;
  EXPECT_TRUE(sawFrameskip);
  // Every command of the main line ran, in order.
  const char* const mustRun[] = {"assign s5 = 10", "assign g7 += op(103)", "if s5 == 10 jump",
                                 "call", "return", "frameskip 1", "parallel 3, 0, 1, 1",
                                 "rightclick.label", "jump.archive_failed", "wait 0, 1", 
 "cfg.title", "cfg.var1101 9",
                                 "cfg.test_sound", "cfg.colour 2", "cfg.name_marks",
                                 "cfg.line_layout", "cfg.kinsoku", "cfg.scene_title",
                                 "cfg.slot_style", "cfg.slot_element", "cfg.backlog_layout",
                                 "cfg.backlog_row", "cfg.sample_colour", "cfg.emphasis",
                                 "cfg.menu_enable", "cfg.settings_screen", "cfg.setting 0",
                                 "cfg.setting 99", "cfg.gaiji", "end"};
  size_t at = 0;
  for (const char* text : mustRun) {
    while (at < traced.size() && traced[at].find(std::string(": ") + text) == std::string::npos) ++at;
    EXPECT_LT(at, traced.size()) << "not traced in order: " << text;
  }
  EXPECT_EQ(ctx->script.sceneVars[5 - 1], 10);
}

// The groups the subsystems install (2 layers, 3 transitions, 4 event hooks,
// 5 message text, 6 sound) on a wired engine with an unattached display: each
// program's commands succeed, so the VM must step from boundary to boundary
// through all of them (a hook kind above 4 brings no label).
TEST(VmAgreement, EveryGroupStepsAlongItsTable) {
  struct Case {
    const char* group;
    const char* program;
    std::vector<const char*> mustRun;
    bool stopsAtFirst;
  } cases[] = {
      {"layers",
       "    lay.pos 5, 10, 20\n    lay.visible 5, 1\n    lay.opacity 5, 50\n    lay.rotate 5, 90\n"
       "    lay.scale 5, 100, 100\n    lay.move 5, 1, 1, 0\n    lay.blur 5, 0\n    lay.wave 5, 0, 0, 0\n"
       "    lay.blend 5, 0\n    lay.link 5, 6\n    end\n",
       {"lay.pos", "lay.visible", "lay.opacity", "lay.rotate", "lay.scale", "lay.move", "lay.blur", "lay.wave",
        "lay.blend", "lay.link", "end"},
       false},
      {"message text",
       "    msg.window 1, 0, 0, 16, 1, 2, 3, 4\n    msg.name 2, 3, 0, 0, 16, 1, 2\n    msg.backlog_colours 1, 2\n"
       "    msg.novel 0\n    msg.centre 0, 0\n    msg.novel_clear\n    end\n",
       {"msg.window", "msg.name", "msg.backlog_colours", "msg.novel", "msg.centre", "msg.novel_clear", "end"},
       false},
      {"sound",
       "    snd.music_stop 0\n    snd.voice \"a.ogg\"\n    snd.voice_queue \"b.ogg\"\n    snd.voice_clear\n"
       "    snd.stop 1\n    snd.test_end\n    snd.wakeup 10, there\nthere:\n    end\n",
       {"snd.music_stop", "snd.voice", "snd.voice_queue", "snd.voice_clear", "snd.stop", "snd.test_end",
        "snd.wakeup", "end"},
       false},
      {"transitions", "    fx.filter 2\n    fx.effect 1, 0, 1\n    fx.filter 0\n    end\n",
       {"fx.filter 2", "fx.effect", "fx.filter 0", "end"}, false},
      {"event hooks",
       "    hook.trigger 5, 1\n    hook.role 5, 2\n    hook.on 5, 2, there\n    hook.on 6, 9\n"
       "    hook.slot_element 5, 1\nthere:\n    end\n",
       {"hook.trigger", "hook.role", "hook.on 5", "hook.on 6", "hook.slot_element", "end"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    auto ctx = std::make_unique<EngineContext>();
    ASSERT_EQ(SetupDisplayOn(*ctx, nullptr), 1);
    InstallSubsystems(*ctx);
    TracedRun run;
    RunTraced(*ctx, c.program, run);
    EXPECT_FALSE(run.stillRunning);
    ASSERT_FALSE(run.traced.empty()) << run.debugLines;
    for (const std::string& line : run.traced)
      EXPECT_TRUE(run.boundaries.count(TracedOffset(line))) << "no command boundary: " << line;
    size_t at = 0;
    for (const char* text : c.mustRun) {
      while (at < run.traced.size() && run.traced[at].find(std::string(": ") + text) == std::string::npos) ++at;
      EXPECT_LT(at, run.traced.size()) << "not traced in order: " << text << "\n" << run.debugLines;
    }
    if (c.stopsAtFirst) {
      EXPECT_EQ(run.traced.size(), 1u);
    } else {
      EXPECT_NE(run.traced.back().find(": end"), std::string::npos) << run.debugLines;
    }
  }
}

}  // namespace
}  // namespace tavok::scriptasm
