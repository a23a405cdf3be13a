/*
 * Connects and disconnects the platform's speech output and keeps the player's choice. Start-up
 * turns the stored word into an output; F6 goes by whether the present output speaks, not by the
 * stored word, and then stores the new state. StartSelfVoicing needs the platform and the start
 * switches set beforehand.
 */
#include "app/self_voicing_switch.h"

#include "app/app_state.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "platform/desktop/player_prefs.h"
#include "platform/platform.h"
#include "platform/speech/speech_dispatcher.h"
#include "text/self_voicing.h"

namespace tavok {

namespace {

constexpr const char* kPrefKey = "self-voicing";

void TurnOn(EngineContext& ctx) { ctx.platform->SetSpeech(OpenSpeechDispatcher()); }

}  // namespace

void StartSelfVoicing(EngineContext& ctx) {
  if (!ctx.platform || ctx.modes.startSwitches.s) return;
  const auto value = desktop::ReadPlayerPref(kPrefKey);
  // No stored choice leaves speech as it is, without a warning.
  if (!value) return;
  if (*value == "on") {
    TurnOn(ctx);
  } else if (*value != "off") {
    TV_WARN("app", "%s: self-voicing = \"%s\" is neither on nor off; left off", desktop::PlayerPrefsPath().c_str(),
            value->c_str());
  }
}

void SwitchSelfVoicingByKey(EngineContext& ctx) {
  InputRecord& in = ctx.input;
  if (!in.speechKey) return;
  // Consumed here, so that one press switches once.
  in.speechKey = 0;
  const bool on = !ctx.platform->Speech().Speaks();
  if (on) {
    TurnOn(ctx);
    if (ctx.modes.messageActive) SpeakMessage(ctx);
  } else {
    ctx.platform->SetSpeech(nullptr);
  }
  TV_INFO("app", "tick %u: self-voicing %s", ctx.app ? ctx.app->tickNumber : 0u, on ? "on" : "off");
  std::string why;
  // A failed write costs only the stored choice; the switch itself stands for this run.
  if (!desktop::WritePlayerPref(kPrefKey, on ? "on" : "off", &why)) TV_WARN("app", "self-voicing not kept: %s", why.c_str());
}

void StopSelfVoicing(EngineContext& ctx) {
  if (ctx.platform) ctx.platform->SetSpeech(nullptr);
}

}  // namespace tavok
