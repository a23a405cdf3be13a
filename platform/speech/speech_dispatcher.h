#pragma once
// A speech output on speech-dispatcher. It connects on a thread of its own
// (the service may have to be started first) and speaks there, so a slow or
// missing service never holds up a frame. SPEECHD_ADDRESS chooses the
// service as for every client; without one, one line on stderr says so and
// the output stays silent.
#include <memory>

#include "platform/core/speech_output.h"

namespace tavok {

std::unique_ptr<SpeechOutput> OpenSpeechDispatcher();

}  // namespace tavok
