// Group 1: configuration commands. A failing bound stops the thread; the
// operands after the failing one are not read and fields stored before stay.
#include "script/config_commands.h"

#include <cstring>

#include "archive/archive_set.h"
#include "archive/write_folder.h"
#include "common/log.h"
#include "script/command_checks.h"
#include "script/command_rows.h"
#include "script/config_command_view.h"
#include "script/font_chooser.h"

namespace tavok {
namespace {

// Index into scriptNames of each value of sub-command 1's k.
constexpr int kScriptNameOfK[11] = {0, 1, 2, 3, 6, 4, 5, 8, 9, 10, 11};

// Handlers return the result of this call as their own. They share one pattern: read operands from
// cmd.in in script order, test Overran before relying on a value, and return 0 when the operands
// ran out or 1 on success.
constexpr CommandRefusal Fail{"vm", "configuration"};

using ConfigCall = StateCall<ScriptConfig>;
using ViewedCall = ViewCall<ConfigCommandView>;

template <size_t N>
void Store(std::array<char, N>& dest, const std::string& s) {
  dest.fill(0);
  std::memcpy(dest.data(), s.data(), std::min(s.size(), N - 1));
}

// Loads a mode script named by sub-command 1 and runs it one turn at once.
int LoadAndRun(const ConfigCommandView& v, int thread, const ScriptName& name) {
  ScriptThread& t = v.script.threads[size_t(thread)];
  // The thread is left without its turn when the load fails; the caller turns the 0 into a refusal
  // with its own text.
  if (!v.runner.Load(name.data(), t)) return 0;
  v.runner.RunOneTurn(t);
  return 1;
}

int ScriptNameCommand(ViewedCall& cmd) {
  const ConfigCommandView& v = cmd.state;
  ScriptThread& t = cmd.t;
  const int k = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  if (k > 10) return Fail(t, 1, "script kind above 10", k);
  ScriptName name{};
  cmd.in.String(name);
  if (cmd.in.Overran()) return 0;
  ScriptState& s = v.script;
  // The slot is not always k: 4 goes to slot 6, 5 to slot 4, 6 to slot 5, and 7 to 10 go one
  // higher. The name is stored before any load, so it stays even when the script cannot be loaded.
  s.scriptNames[size_t(kScriptNameOfK[k])] = name;
  switch (k) {
    case 2:
      // The reset has to come before the load, since LoadAndRun also gives the new script its
      // first turn; done afterwards it would wipe name layers set during that turn.
      s.config.nameLayer = s.config.nameLayer2 = -1;
      if (!LoadAndRun(v, 2, name)) return Fail(t, 1, "game script cannot be loaded", k);
      // Tested after the script's first turn, through a reference to the live modes, so a mode
      // changed during that turn counts here.
      if (v.modes.engineState == kModeGame && !v.modes.jumpToUnread && (v.modes.autoMode || v.modes.skipMode))
        v.link.services.eventHooks.rearmAutoSkipHooks(v.link.engine);
      return 1;
    case 3: return LoadAndRun(v, 3, name) ? 1 : Fail(t, 1, "system-menu script cannot be loaded", k);
    case 10: return LoadAndRun(v, 10, name) ? 1 : Fail(t, 1, "settings script cannot be loaded", k);
    default: return 1;
  }
}

// 5, 6, 7: layer range of overlay group 2, 3 or 4.
int GroupRange(ViewedCall& cmd) {
  const ConfigCommandView& v = cmd.state;
  ScriptThread& t = cmd.t;
  const int sub = cmd.sub;
  const int32_t a = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(a, 1, kLayerCount)) return Fail(t, sub, "layer outside 1..310", a);
  const int32_t b = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(b, 1, kLayerCount)) return Fail(t, sub, "layer outside 1..310", b);
  // Sub-command 5 fills entry 0 and sets display group 2; 7 fills entry 2 and sets group 4. Both
  // ends have been checked by now, so a refused second layer leaves the old range whole.
  v.script.config.groupRanges[size_t(sub - 5)] = {a, b};
  v.link.services.display.setGroupRange(v.link.engine, sub - 3, a, b);  // groups 2, 3, 4
  return 1;
}

int Colour(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  const int32_t n = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(n, 1, 32)) return Fail(t, 8, "colour outside 1..32", n);
  // Six components are gathered first, so running out of operands leaves the table entry as it
  // was. Only the low byte of each counts: 256 becomes 0 and -1 becomes 255. The first three make
  // one opaque colour and the last three another, so 255, 128, 0 gives 0xFFFF8000.
  uint32_t c[6];
  for (uint32_t& v : c) v = uint32_t(cmd.in.Number()) & 0xFF;
  if (cmd.in.Overran()) return 0;
  cmd.state.colourTable[size_t(n - 1)] = {0xFF000000u | c[0] << 16 | c[1] << 8 | c[2],
                                          0xFF000000u | c[3] << 16 | c[4] << 8 | c[5]};
  return 1;
}

int SlotListStyleCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  const int k = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  if (k > 6) return Fail(t, 14, "slot list line kind above 6", k);
  const int32_t size = cmd.in.Number();
  const int32_t colour = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // Kinds 0 and 5 change nothing, and their colour is not checked. Their width and line count are
  // still read below, so that the next command starts at the right byte.
  const bool changes = k != 0 && k != 5;
  if (changes && !In(colour, 1, 32)) return Fail(t, 14, "colour outside 1..32", colour);
  const int32_t width = cmd.in.Number();
  const int32_t lines = cmd.in.Number();
  if (cmd.in.Overran() || !changes) return cmd.in.Overran() ? 0 : 1;
  SlotListStyle& style = cmd.state.slotListStyles[size_t(k)];
  style.size = size;
  style.colour = colour;
  // Width and lines are kept for kind 4 only and read without effect for the others. The width is
  // doubled, so 20 is stored as 40.
  if (k == 4) {
    style.width = 2 * width;
    style.lines = lines;
  }
  return 1;
}

int SlotElement(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  const int e = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  if (e > 6) return Fail(t, 16, "slot list element above 6", e);
  const int32_t row = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(row, 1, 10)) return Fail(t, 16, "slot row outside 1..10", row);
  const int32_t x = cmd.in.Number();
  const int32_t y = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // Rows count from 1 and elements from 0, so row 3, element 2 lands in [2][2]. A later command
  // for the same pair replaces the whole entry.
  cmd.state.slotElements[size_t(row - 1)][size_t(e)] = {1, x, y};
  return 1;
}

int BacklogLayoutCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  BacklogLayout& b = cmd.state.backlogLayout;
  const int32_t rows = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(rows, 1, 10)) return Fail(t, 18, "backlog rows outside 1..10", rows);
  // Fields are stored as they are read: a bad name colour further down leaves the new row count
  // and name size in place. This count is also the limit that BacklogRowCommand checks, so it has
  // to be set before the rows that rely on it.
  b.rows = rows;
  b.nameSize = cmd.in.Number();
  const int32_t nameColour = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(nameColour, 1, 32)) return Fail(t, 18, "colour outside 1..32", nameColour);
  b.nameColour = nameColour;
  b.textSize = cmd.in.Number();
  const int32_t textColour = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(textColour, 1, 32)) return Fail(t, 18, "colour outside 1..32", textColour);
  b.textColour = textColour;
  b.lineBytes = 2 * cmd.in.Number();
  b.lines = cmd.in.Number();
  return cmd.in.Overran() ? 0 : 1;
}

int BacklogRowCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  const int32_t row = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // The limit is the current row count, not the 10 that BacklogLayoutCommand allows at most: with
  // 4 rows set, row 5 is refused. Lowering the count later does not erase rows already stored.
  if (!In(row, 1, cmd.state.backlogLayout.rows)) return Fail(t, 19, "backlog row outside 1..rows", row);
  int32_t v[4];
  for (int32_t& x : v) x = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  cmd.state.backlogRows[size_t(row - 1)] = {1, v[0], v[1], v[2], v[3]};
  return 1;
}

// 21 k 0: the save folder exists afterwards. It is made inside the game
// folder, or in the player's own data folder when the name would leave the
// game folder or cannot be written there.
void EnsureFolder(ArchiveState& archives, const std::array<char, 64>& folder) {
  // An empty name is a valid operand that asks for no folder, so nothing is created for it.
  if (!folder[0]) return;
  ResolveWriteFolder("", folder.data(), archives.writeFolders);
}

int Folder(ViewedCall& cmd) {
  const ConfigCommandView& v = cmd.state;
  ScriptThread& t = cmd.t;
  const int k = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  if (k > 2) return Fail(t, 21, "folder kind above 2", k);
  std::array<char, 64> name{};
  cmd.in.String(name);
  if (cmd.in.Overran()) return 0;
  ScriptConfig& c = v.script.config;
  // Only the save folder is prepared on disk at once; the names for kinds 1 and 2 are just
  // recorded.
  if (k == 0) {
    c.saveFolder = name;
    EnsureFolder(v.archives, name);
  } else {
    (k == 1 ? c.thumbnailFolder : c.gaijiFolder) = name;
  }
  return 1;
}

// Reads a label operand and turns it into this thread's code offset.
bool LabelOffset(OperandCursor& in, const ScriptThread& t, int sub, uint32_t& offset) {
  const int32_t label = in.Number();
  if (in.Overran()) return false;
  // The refusal's result becomes this function's false, so callers return 0 at once without
  // reporting the label a second time.
  if (!In(label, 1, kLabelCount)) return Fail(t, sub, "label outside 1..2048", label);
  // The offset is copied at this moment, so a label that moves afterwards does not change an entry
  // already filled from it.
  offset = t.labels[size_t(label - 1)];
  return true;
}

int TitleCommand(ViewedCall& cmd) {
  const ConfigCommandView& v = cmd.state;
  ScriptConfig& c = v.script.config;
  cmd.in.String(c.windowTitle);
  if (cmd.in.Overran()) return 0;
  // The title was read straight into the record; the window receives it only once the operand is
  // known to be complete.
  v.link.services.app.setWindowTitle(v.link.engine, c.windowTitle.data());
  return 1;
}

int Var1101Command(ViewedCall& cmd) {
  ScriptThread& t = cmd.t;
  const int32_t n = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(n, 1, kLayerCount)) return Fail(t, 2, "value outside 1..310", n);
  // The last scene variable, number 1101, takes the value as given, not reduced by one. It is the
  // one that operand tag 4 reads.
  cmd.state.script.sceneVars[kSceneVarCount - 1] = n;
  return 1;
}

int CharacterCommand(ViewedCall& cmd) {
  ScriptThread& t = cmd.t;
  const std::string display = cmd.in.String(59);
  // Read practically without a length limit because it may hold several names joined by bars;
  // AddCharacter splits them and cuts each piece to its field.
  const std::string names = cmd.in.String(0xFFFFFFFFu);
  const std::string voice = cmd.in.String(59);
  if (cmd.in.Overran()) return 0;
  return AddCharacter(cmd.state.script.characters, display, names, voice) ? 1 : Fail(t, 3, "character table full", 64);
}

int TestSoundCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  ScriptConfig& c = cmd.state;
  const int k = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  if (k > 3) return Fail(t, 4, "test sound kind above 3", k);
  cmd.in.String(c.testSoundNames[size_t(k)]);
  return cmd.in.Overran() ? 0 : 1;
}

int NameMarksCommand(ConfigCall& cmd) {
  ScriptConfig& c = cmd.state;
  std::array<char, 4> open{}, close{}, alias{};
  cmd.in.String(open);
  cmd.in.String(close);
  cmd.in.String(alias);
  const int show = cmd.in.Byte();
  // All four operands wait in locals until this test, so a command that runs out leaves the old
  // marks and the bracket setting together.
  if (cmd.in.Overran()) return 0;
  c.nameOpen = open;
  c.nameClose = close;
  c.nameAliasMark = alias;
  c.showNameBrackets = show;
  return 1;
}

int LineLayoutCommand(ConfigCall& cmd) {
  ScriptConfig& c = cmd.state;
  const int32_t chars = cmd.in.Number();
  const int32_t lines = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  c.charsPerLine = int32_t(2u * uint32_t(chars));  // half widths; a huge count wraps, as 32-bit arithmetic does
  c.maxLines = lines;
  return 1;
}

int KinsokuCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  ScriptConfig& c = cmd.state;
  const int32_t which = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (which != 0 && which != 1) return Fail(t, 11, "line-break list kind not 0 or 1", which);
  cmd.in.Number();  // read, without effect
  cmd.in.String(which == 0 ? c.noLineStart : c.noLineEnd);
  return cmd.in.Overran() ? 0 : 1;
}

int SysmenuEntryCommand(ViewedCall& cmd) {
  ScriptThread& t = cmd.t;
  const int r = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  if (r > 7) return Fail(t, 12, "system-menu routine above 7", r);
  uint32_t offset = 0;
  // A failure here has already been refused or is an overrun, so a plain 0 is enough and the old
  // entry stays.
  if (!LabelOffset(cmd.in, cmd.t, 12, offset)) return 0;
  cmd.state.systemMenuEntries[size_t(r)] = offset;
  return 1;
}

int SceneTitleCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  ScriptConfig& c = cmd.state;
  const int32_t n = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(n, 1, 500)) return Fail(t, 13, "scene outside 1..500", n);
  // Scene 1 is stored as 0. The number and the emptied titles take effect before the strings are
  // read, so an overrun there does not bring the previous scene back.
  c.currentScene = n - 1;
  c.sceneTitle.fill(0);
  c.sceneSubtitle.fill(0);
  cmd.in.String(c.sceneTitle);
  cmd.in.String(c.sceneSubtitle);
  return cmd.in.Overran() ? 0 : 1;
}

int SlotLayerCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  ScriptConfig& c = cmd.state;
  const int32_t n = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // The bound is one above the layer count: 311 is accepted and stored as 310.
  if (!In(n, 1, 311)) return Fail(t, 15, "layer outside 1..311", n);
  c.slotListLayer = n - 1;
  return 1;
}

int SlotPageCommand(ViewedCall& cmd) {
  const ConfigCommandView& v = cmd.state;
  ScriptThread& t = cmd.t;
  const int32_t p = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(p, 1, 12)) return Fail(t, 17, "page outside 1..12", p);
  // Stored from 0, and before the drawing call, which is given no page number of its own.
  v.script.slotPage = p - 1;
  v.link.services.save.drawSlotList(v.link.engine);
  return 1;
}

int BacklogScrollCommand(ViewedCall& cmd) {
  const ServiceLink& link = cmd.state.link;
  const int32_t d = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  link.services.text.scrollBacklog(link.engine, d);  // without a backlog: kept pending
  return 1;
}

int SampleColourCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  ScriptConfig& c = cmd.state;
  const int32_t n = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  if (!In(n, 1, 32)) return Fail(t, 22, "colour outside 1..32", n);
  // Kept counting from 1, unlike the colour table's index: colour 5 stays 5 here, while its entry
  // in colourTable is 4.
  c.settingsSampleColour = n;
  return 1;
}

int ArchiveCommand(ViewedCall& cmd) {
  const ConfigCommandView& v = cmd.state;
  ScriptThread& t = cmd.t;
  ScriptConfig& c = v.script.config;
  std::array<char, 64> folder{}, file{};
  cmd.in.String(folder);
  cmd.in.String(file);
  if (cmd.in.Overran()) return 0;
  // An archive that does not open is no refusal. The flag is raised, the command succeeds and the
  // script goes on; a later archive that opens does not lower the flag here.
  if (!OpenArchive(file.data(), v.archives, folder.data())) {
    c.archiveOpenFailed = 1;
    TV_DEBUG("vm", "%s: archive \"%s\" for \"%s\" not opened", t.traceName, file.data(), folder.data());
  }
  return 1;
}

int EmphasisCommand(ConfigCall& cmd) {
  const std::string marks = cmd.in.String(199);
  if (cmd.in.Overran()) return 0;
  // Adds to the marks already kept, so a script can give its list over several commands.
  AppendEmphasisMarks(cmd.state, marks);
  return 1;
}

int WallpaperCommand(ViewedCall& cmd) {
  const ServiceLink& link = cmd.state.link;
  ScriptConfig& c = cmd.state.script.config;
  std::string file = cmd.in.String(255);
  const int32_t style = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // The string moves into the record before the service call, so the pointer passed on belongs to
  // the record; the local is not to be read after this.
  c.wallpaperFile = std::move(file);
  c.wallpaperStyle = style;
  link.services.desktop.setWallpaper(link.engine, c.wallpaperFile.c_str(), style);
  return 1;
}

int MenuEnableCommand(ConfigCall& cmd) {
  ScriptConfig& c = cmd.state;
  const int k = cmd.in.Byte();
  const int flag = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  // Other kinds match neither test and succeed without effect, so a script using them keeps
  // running.
  if (k == 0) c.gameMenuEnabled = flag;
  if (k == 1) c.backlogEnabled = flag;
  return 1;
}

int SettingsScreenCommand(ConfigCall& cmd) {
  ScriptConfig& c = cmd.state;
  const int k = cmd.in.Byte();
  if (cmd.in.Overran()) return 0;
  // Kinds above 2 have no entry to fill. Their operand is read to keep the stream in step but is
  // not checked as a label, so 0 passes here while it would be refused for kinds 0 to 2.
  if (k > 2) {
    cmd.in.Number();
    return cmd.in.Overran() ? 0 : 1;
  }
  uint32_t offset = 0;
  if (!LabelOffset(cmd.in, cmd.t, 27, offset)) return 0;
  c.settingsScreenEntries[size_t(k)] = offset;
  return 1;
}

int SettingCommand(ViewCall<SettingsView>& cmd) {
  const int k = cmd.in.Byte();
  const int32_t i = cmd.in.Number();
  const int32_t v = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // Neither k nor the character number is checked here: ChangeSetting ignores the ones it does not
  // know, so this command fails only when its operands run out.
  ChangeSetting(cmd.state, k, i, v);
  return 1;
}

int FontChooserCommand(ViewCall<FontChooserView>& cmd) {
  const int k = cmd.in.Byte();
  const int32_t x = cmd.in.Number();
  const int32_t y = cmd.in.Number();
  if (cmd.in.Overran()) return 0;
  // Any chooser on screen goes first, so kind 0 hides it and another kind shows it afresh at x, y,
  // with no second one left behind. Both coordinates are read even when it is only hidden.
  DestroyFontChooser(cmd.state);
  if (k != 0) ShowFontChooser(cmd.state, x, y);
  return 1;
}

int GaijiCommand(ConfigCall& cmd) {
  ScriptThread& t = cmd.t;
  ScriptConfig& c = cmd.state;
  std::string find = cmd.in.String(51);
  std::string name = cmd.in.String(51);
  if (cmd.in.Overran()) return 0;
  // A full list is not an error: the 101st pair is logged and dropped, and the script goes on.
  // Pairs are not compared, so a repeated one takes up a place of its own.
  if (c.gaijiPairs.size() < 100) {
    c.gaijiPairs.push_back({std::move(find), std::move(name)});
  } else {
    TV_DEBUG("vm", "%s: gaiji pair for \"%s\" dropped: 100 pairs already kept", t.traceName, find.c_str());
  }
  return 1;
}

int EventSoundCommand(ViewedCall& cmd) {
  const ServiceLink& link = cmd.state.link;
  ScriptConfig& c = cmd.state.script.config;
  std::string event = cmd.in.String(51);
  std::string file = cmd.in.String(51);
  std::string folder = cmd.in.String(51);
  if (cmd.in.Overran()) return 0;
  // As with the wallpaper, the record owns the strings before the service gets pointers to them.
  c.eventSoundEvent = std::move(event);
  c.eventSoundFile = std::move(file);
  c.eventSoundFolder = std::move(folder);
  link.services.desktop.setEventSound(link.engine, c.eventSoundEvent.c_str(), c.eventSoundFile.c_str(),
                                      c.eventSoundFolder.c_str());
  return 1;
}

// Each row's selector, from the state its handler takes.
constexpr auto SelectorFor(int (*)(ConfigCall&)) { return &ConfigOf; }
// The overloads are told apart by the handler's parameter, so each row gets its matching selector
// at compile time. A handler taking a new kind of state needs an overload here too, or its row
// will not compile.
constexpr auto SelectorFor(int (*)(ViewedCall&)) { return &ConfigViewOf; }
constexpr auto SelectorFor(int (*)(ViewCall<SettingsView>&)) { return &SettingsViewOf; }
constexpr auto SelectorFor(int (*)(ViewCall<FontChooserView>&)) { return &FontChooserViewOf; }

}  // namespace

// The same list as in the command table, this time with the handlers bound. Each handler named
// there must be declared above this point.
constexpr CommandRow kConfigRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<SelectorFor(&handler), &handler>()},
#include "script/commands/config_commands.inc"
#undef TAVOK_COMMAND
};
// The header's extern declaration gives this constant external linkage; without it constexpr would
// keep the index private to this file, and kConfigRowGroup could not refer to it.
constexpr CommandRowIndex kConfigCommandRows = IndexRows(kConfigRows, commands::kGroupConfig);

}  // namespace tavok
