// The configuration commands' selectors: the group's one file that sees the
// engine context.
#include "script/config_command_view.h"

#include "engine/engine_context.h"
#include "script/command_groups.h"
#include "script/font_chooser.h"

namespace tavok {

// Cuts the engine context down to what each kind of configuration handler may touch. The views are
// built anew for each call and hold references into the context, so writes through them reach the
// engine at once and a view must not outlive it.
ScriptConfig& ConfigOf(EngineContext& ctx) { return ctx.script.config; }

ConfigCommandView ConfigViewOf(EngineContext& ctx) {
  return {ctx.script, ctx.modes, ctx.archives, ctx.ui.systemMenuEntries, {ctx.services, ctx}, {ctx}};
}

FontChooserView FontChooserViewOf(EngineContext& ctx) {
  return {ctx.script.config, ctx.systemData, ctx.platform, ctx.text.fontNames, {ctx.services, ctx}};
}

void DestroyFontChooser(EngineContext& ctx) { DestroyFontChooser(FontChooserViewOf(ctx)); }

SettingsView SettingsViewOf(EngineContext& ctx) {
  return {ctx.systemData, ctx.modes, ctx.script.currentMessageUnread, ctx.ui.menuState.fullScreen,
          FontChooserViewOf(ctx)};
}

int RunConfigCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kConfigRowGroup);
}

// This record and RunConfigCommand refer to each other: the record carries the function's address,
// and the function passes the record on to reach the rows.
const CommandRowGroup kConfigRowGroup{&RunConfigCommand, &kConfigCommandRows, "configuration"};

}  // namespace tavok
