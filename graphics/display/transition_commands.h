#pragma once
// Script command group 3: scene transitions, screen effects, the scene colour
// filter and movies. The commands only record a request and make the thread
// wait its length; UpdateDisplay carries it out frame by frame.
namespace tavok {

struct EngineContext;
struct ScriptThread;
struct CommandRowGroup;
struct ServiceLink;
template <typename View>
struct ViewCall;

// The group handler (install as group 3); slot is the issuing parallel slot
// 1..8 or 0. Returns 0, stopping the thread, for an unknown sub-command or a
// command cut off by the end of the code.
int RunTransitionCommand(EngineContext& ctx, ScriptThread& t, int slot);
// Its rows, installed with InstallCommandRows.
extern const CommandRowGroup kTransitionRowGroup;

// Sub-command 3: reads its operands and hands them to the movie player
// (services.movie.playMovie); without one the thread stops.
int PlayMovieCommand(ViewCall<ServiceLink>& c);

}  // namespace tavok
