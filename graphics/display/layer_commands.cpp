/*
 * Runs the script's layer commands by writing layer records and draw requests. RunLayerCommand
 * passes the call to the shared row runner with this group's table, and the row's handler reaches
 * its function through Layer, which wraps the call in a Command. A function first reads its
 * operands in script order, then calls BindLayer, which checks them and fills in the layer, marked
 * and atOnce, and only then writes. A result of 0 stops the thread, 1 lets it go on.
 */
#include "graphics/display/layer_commands.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "graphics/display/layer_command_view.h"
#include "graphics/display/save_summary.h"
#include "script/command_checks.h"
#include "script/command_rows.h"
#include "script/parallel_slots.h"

namespace tavok {

namespace {

constexpr int32_t kLastScriptLayer = 310;  // sub 19..23 refuse the scratch layer 311

// One command being run: the thread, the layer and the rules that apply to it.
struct Command {
  const LayerCommandView& state;
  ScriptThread& t;
  int slot;
  int sub;
  OperandCursor& in;
  int index = 0;        // 0-based layer
  bool marked = false;  // the issuing slot may not change this layer
  bool atOnce = false;  // skip mode or "cut": animations end in one frame
  LayerSlot* layer = nullptr;

  // An apply request or an animation flag, unless the slot may not touch the layer.
  int32_t Request() const { return marked ? 0 : 1; }
  // One frame makes t = 1/1 in the first step, so a shortened animation still passes through the
  // normal stepping and lands exactly on its target.
  int32_t Frames(int32_t ms) const {
    return atOnce ? 1 : state.modes.FramesFor(ms);
  }
};

constexpr CommandRefusal kRefusal{"layers", "layer command", log::Level::Warn};
int Fail(const Command& c, const char* what, int32_t value) { return kRefusal(c.t, c.sub, what, value); }

// Compared by address, because slot 0 stands for every thread that is no parallel slot and does
// not single out the scene thread.
bool IsSceneThread(const Command& c) { return &c.t == &c.state.sceneThread; }

// Binds the command to layer `number`; false (thread stops) when out of range.
bool BindLayer(Command& c, int32_t number, int32_t last) {
  // Comes first, so that operands read past the end of the code never reach a layer record.
  if (c.t.Overran()) return false;
  if (number < 1 || number > last) {
    Fail(c, "layer number out of range", number);
    return false;
  }
  c.index = number - 1;
  c.layer = &c.state.layers[size_t(c.index)];
  // The slot and index tests guard the two array accesses after them. Slot 0 is never marked, so
  // the rules for marked layers do not touch its commands.
  c.marked = c.slot >= 1 && c.slot <= kSlotCount && c.index < kLayerCount &&
             c.state.parallelSlots[size_t(c.slot - 1)].layerMarks[size_t(c.index)] != 0;
  const ModeFlags& modes = c.state.modes;
  // Skip mode or the setting 2 shortens animations; for sub 12 jumpToUnread does so too. Threads
  // other than the scene thread keep their full timing unless instantRun is set.
  bool hurry = modes.skipMode || c.state.screenEffect == 2 || (c.sub == 12 && modes.jumpToUnread);
  c.atOnce = (IsSceneThread(c) || modes.instantRun) && hurry;
  return true;
}

// Script values are bounded where they enter, so that no later sum or product
// of coordinates can overflow: anything beyond these limits is far off screen
// (or a thousandfold scale) and looks the same as the limit itself.
constexpr int32_t kCoordinateLimit = 1 << 20;
constexpr int32_t kPercentLimit = 100000;
int32_t Coordinate(int32_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }
int32_t BoundedPercent(int32_t v) { return std::clamp(v, -kPercentLimit, kPercentLimit); }

// 150 becomes 1.5, and the limit caps the factor at 1000 in either direction.
double Percent(int32_t v) { return BoundedPercent(v) * 0.01; }
// Confines a percentage to 0..1: 40 gives 0.4, 150 gives 1 and -20 gives 0.
double Unit(int32_t v) { return std::clamp(Percent(v), 0.0, 1.0); }

// Drops what was still to be applied or animated for the old picture, so that it cannot act on the
// new one. The values themselves, such as position and opacity, stay in the record.
void ClearRequestsAndAnimations(LayerSlot& s) {
  s.cellSet = s.positionSet = s.visibleSet = s.sourceRectSet = s.rotationSet = s.scaleSet = 0;
  s.opacitySet = s.blurSet = s.textSet = s.waveSet = s.blendModeSet = 0;
  s.moveActive = s.rectActive = s.rotate.active = s.scaleActive = s.fade.active = s.blurAnim.active = 0;
  s.cellAnimActive = s.maskActive = 0;
}

// Requests a new picture for a layer; the pack itself is not read here. The name, the reload
// request and the resets go into the record, while position, scale and opacity keep their values.
int Load(Command& c) {
  int32_t number = c.in.Number();
  LayerName name{};
  c.in.String(name);
  if (!BindLayer(c, number, kLayerSlotCount)) return 0;
  LayerSlot& s = *c.layer;
  // waitLayer holds the 1-based number as the script gives it, so it is compared with number and
  // not with the index.
  if (c.t.waitLayer == number) c.t.waitLayer = 0;
  if (c.slot > 0 && c.marked && s.reloadPending) return 1;  // the main script's load stands
  c.state.link.services.eventHooks.clearLayerHook(c.state.link.engine, c.index);
  s.reloadPending = 1;
  s.name = name;
  s.arc = s.easing = 0;
  ClearRequestsAndAnimations(s);
  s.linked = 0;
  s.cellAnimLoop = 0;
  // Pictures still queued for this layer belong to its old content. Free entries also carry layer
  // 0, but resetting them changes nothing that matters.
  if (c.state.modes.jumpToUnread) {
    for (DrawRequest& r : c.state.drawRequests)
      if (r.layer == c.index) r = DrawRequest{};
  }
  // A load from slot 0 marks the layer in the slots, and from then on their commands on it are
  // held back. A slot that finds the layer marked with no reload pending gets here too, but its
  // own reload request is withdrawn.
  if (c.slot == 0) MarkLayerInSlots(c.state.parallelSlots, number);
  else if (c.marked) s.reloadPending = 0;
  return 1;
}

int Position(Command& c) {
  // Declarators are initialised from left to right, so the operands are read in script order.
  // Passing the reads as arguments of one call would not guarantee that.
  int32_t n = c.in.Number(), x = c.in.Number(), y = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  c.layer->x = Coordinate(x);
  c.layer->y = Coordinate(y);
  // For a marked layer the values still go into the record, but the request is written as 0. The
  // other plain setters work the same way.
  c.layer->positionSet = c.Request();
  return 1;
}

int Visible(Command& c) {
  int32_t n = c.in.Number();
  uint8_t v = c.in.Byte();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  c.layer->visible = v;
  c.layer->visibleSet = c.Request();
  return 1;
}

NxRect ReadRect(Command& c) {
  NxRect r;
  // The edges are read in separate statements to keep the script's order: left, top, right,
  // bottom.
  r.left = Coordinate(c.in.Number());
  r.top = Coordinate(c.in.Number());
  r.right = Coordinate(c.in.Number());
  r.bottom = Coordinate(c.in.Number());
  return r;
}

int SourceRect(Command& c) {
  int32_t n = c.in.Number();
  NxRect r = ReadRect(c);
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  c.layer->sourceRect = r;
  c.layer->sourceRectSet = c.Request();
  return 1;
}

int Rotation(Command& c) {
  int32_t n = c.in.Number(), degrees = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  c.layer->rotation = degrees;
  c.layer->rotationSet = c.Request();
  return 1;
}

int Scale(Command& c) {
  int32_t n = c.in.Number(), sx = c.in.Number(), sy = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  c.layer->scaleX = Percent(sx);
  c.layer->scaleY = Percent(sy);
  c.layer->scaleSet = c.Request();
  return 1;
}

int Shape(Command& c) {  // 6 arc, 7 easing
  int32_t n = c.in.Number(), v = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  // Arc and easing have no apply request that could hold them back, so a marked layer must be left
  // before the write.
  if (c.marked) return 1;
  (c.sub == 6 ? c.layer->arc : c.layer->easing) = Percent(v);
  return 1;
}

int Move(Command& c) {
  int32_t n = c.in.Number(), x = c.in.Number(), y = c.in.Number();
  int32_t ms = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  LayerSlot& s = *c.layer;
  s.moveActive = c.Request();
  // Counter 0 makes StepMove take the start from the layer's position at its next step. With both
  // ends within the coordinate limit, the delta stays within 1 << 21 and cannot overflow.
  s.moveCounter = 0;
  s.moveTargetX = Coordinate(x);
  s.moveTargetY = Coordinate(y);
  s.moveFrames = c.Frames(ms);
  return 1;
}

int SourceRectAnimation(Command& c) {
  int32_t n = c.in.Number();
  NxRect r = ReadRect(c);
  int32_t ms = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  LayerSlot& s = *c.layer;
  s.rectActive = c.Request();
  s.rectCounter = 0;
  s.rectTarget = r;
  s.rectFrames = c.Frames(ms);
  return 1;
}

// Fills in the target and timing only; StepScalar sets start and delta at the first step, when the
// counter is still 0.
void StartScalar(Command& c, ScalarAnimation& a, double target, int32_t ms) {
  a.active = c.Request();
  a.counter = 0;
  a.target = target;
  a.frames = c.Frames(ms);
}

int RotationAnimation(Command& c) {
  int32_t n = c.in.Number(), degrees = c.in.Number(), ms = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  StartScalar(c, c.layer->rotate, degrees, ms);
  return 1;
}

int ScaleAnimation(Command& c) {
  int32_t n = c.in.Number(), sx = c.in.Number(), sy = c.in.Number();
  int32_t ms = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  LayerSlot& s = *c.layer;
  s.scaleActive = c.Request();
  s.scaleCounter = 0;
  s.scaleTargetX = Percent(sx);
  s.scaleTargetY = Percent(sy);
  s.scaleFrames = c.Frames(ms);
  return 1;
}

int CellAnimation(Command& c) {
  int32_t n = c.in.Number(), first = c.in.Number(), last = c.in.Number();
  int32_t ms = c.in.Number();
  uint8_t loop = c.in.Byte();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  LayerSlot& s = *c.layer;
  s.cellAnimCounter = 0;
  s.cellAnimFirst = first;
  s.cellAnimLast = last;
  s.cellAnimFramesPerStep = c.Frames(ms);
  s.cellAnimLoop = loop;
  // When shortened, the layer goes straight to the last cell and does not loop, since the
  // animation is never switched on.
  if (c.atOnce) {
    s.cellAnimActive = 0;
    s.cell = last;
  } else {
    s.cellAnimActive = c.Request();
    s.cell = first;
  }
  // Shows the chosen cell at the next update instead of after the first full step.
  s.cellSet = c.Request();
  return 1;
}

int Cell(Command& c) {
  int32_t n = c.in.Number(), cell = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  c.layer->cell = cell;
  c.layer->cellSet = c.Request();
  // A running cell animation would otherwise replace this cell at its next step.
  if (!c.marked) c.layer->cellAnimActive = 0;
  return 1;
}

int Opacity(Command& c) {  // 14 opacity, 15 blur
  int32_t n = c.in.Number(), pct = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  if (c.sub == 14) {
    c.layer->opacity = Unit(pct);
    c.layer->opacitySet = c.Request();
  } else {
    c.layer->blur = Unit(pct);  // a radius beyond 0..127 has no meaning to the blitter
    c.layer->blurSet = c.Request();
  }
  return 1;
}

int OpacityAnimation(Command& c) {  // 16 opacity, 17 blur
  int32_t n = c.in.Number(), pct = c.in.Number(), ms = c.in.Number();
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  StartScalar(c, c.sub == 16 ? c.layer->fade : c.layer->blurAnim, Unit(pct), ms);
  return 1;
}

int Text(Command& c) {
  int32_t n = c.in.Number(), x = c.in.Number(), y = c.in.Number();
  int32_t size = c.in.Number(), colour = c.in.Number();
  LayerName text{};
  c.in.String(text);
  if (!BindLayer(c, n, kLayerSlotCount)) return 0;
  // Refused before anything is written, so a bad colour leaves both the layer and the save summary
  // as they were. The valid numbers 1..32 map to table entries 0..31.
  if (colour < 1 || colour > 32) return Fail(c, "colour outside 1..32", colour);
  LayerSlot& s = *c.layer;
  const ColourPair& pair = c.state.colourTable[size_t(colour - 1)];
  s.textX = Coordinate(x);
  s.textY = Coordinate(y);
  s.textSize = size;
  s.textColour = int32_t(pair.text);
  s.textShadow = int32_t(pair.shadow);
  s.text = text;
  s.textSet = c.Request();
  // The save summary takes the line even when the layer is marked and the text request is 0.
  AppendSaveSummaryLine(c.state.saveSummary, text.data());
  return 1;
}

int Link(Command& c) {
  int32_t n = c.in.Number(), parent = c.in.Number();
  if (!BindLayer(c, n, kLastScriptLayer)) return 0;
  if (parent < 1 || parent > kLastScriptLayer) return Fail(c, "parent layer outside 1..310", parent);
  c.layer->linked = 1;
  // Scripts count layers from 1 and the record from 0, so parent 5 is stored as 4.
  c.layer->parent = parent - 1;
  return 1;
}

int Mask(Command& c) {
  int32_t n = c.in.Number();
  LayerName name{};
  c.in.String(name);
  int32_t first = c.in.Number(), last = c.in.Number(), ms = c.in.Number();
  uint8_t loop = c.in.Byte();
  if (!BindLayer(c, n, kLastScriptLayer)) return 0;
  LayerSlot& s = *c.layer;
  s.maskActive = c.Request();
  s.maskName = name;
  s.maskFirst = first;
  s.maskLast = last;
  s.maskFramesPerStep = c.Frames(ms);
  s.maskLoop = loop;
  s.maskCell = first;
  s.maskCounter = s.maskFramesPerStep;  // the first mask loads at the next update
  // With one frame per step the first update is already due: it loads the last cell, and
  // StepMaskCell, finding no loop, then clears maskActive.
  if (c.atOnce) {
    s.maskCell = last;
    s.maskLoop = 0;
  }
  return 1;
}

int Wave(Command& c) {
  int32_t n = c.in.Number(), phase = c.in.Number(), amplitude = c.in.Number();
  int32_t speed = c.in.Number();
  if (!BindLayer(c, n, kLastScriptLayer)) return 0;
  LayerSlot& s = *c.layer;
  s.wavePhase = phase;
  s.waveAmplitude = Coordinate(amplitude);
  s.waveSpeed = BoundedPercent(speed);
  s.waveSet = c.Request();
  return 1;
}

int Draw(Command& c) {
  int32_t n = c.in.Number();
  LayerName name{};
  c.in.String(name);
  int32_t x = c.in.Number(), y = c.in.Number();
  int32_t sx = c.in.Number(), sy = c.in.Number();
  if (!BindLayer(c, n, kLastScriptLayer)) return 0;
  // A queued draw carries no request flag, so a marked layer must be turned away before an entry
  // is taken.
  if (c.marked) return 1;
  for (DrawRequest& r : c.state.drawRequests) {
    // An empty name is what marks an entry as free; the first such entry is used.
    if (!LayerNameEmpty(r.name)) continue;
    r.layer = c.index;
    r.name = name;
    r.x = Coordinate(x);
    r.y = Coordinate(y);
    // Kept in whole percent here, unlike the layer's own scale, which is stored as a factor.
    r.scaleX = BoundedPercent(sx);
    r.scaleY = BoundedPercent(sy);
    return 1;
  }
  // A full queue costs the picture but not the script: the thread goes on with result 1.
  TV_DEBUG("layers", "%s: draw request for layer %d dropped: all %d entries taken", c.t.traceName, n,
           kDrawRequestCount);
  return 1;
}

int Blend(Command& c) {
  int32_t n = c.in.Number();
  uint8_t mode = c.in.Byte();
  if (!BindLayer(c, n, kLastScriptLayer)) return 0;
  c.layer->blendMode = mode;
  c.layer->blendModeSet = 1;  // blend modes follow the command even from a slot
  return 1;
}

// A row's handler: the layer command around the call.
template <int (*Fn)(Command&)>
int Layer(ViewCall<LayerCommandView>& call) {
  // The layer pointer stays null until BindLayer succeeds, so a function must not use it before
  // that.
  Command c{call.state, call.t, call.slot, call.sub, call.in};
  return Fn(c);
}

// The included list expands to one row per command. It names the functions above as handlers, so
// the table has to follow them, and a new row needs a function of the same form.
constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<&LayerCommandViewOf, &handler>()},
#include "script/commands/layer_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupLayer);

}  // namespace

int RunLayerCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kLayerRowGroup);
}

// The group and RunLayerCommand refer to each other; the extern declaration in the header lets the
// function use the group before this definition.
const CommandRowGroup kLayerRowGroup{&RunLayerCommand, &kIndex, "layer"};

}  // namespace tavok
