#pragma once
// The sound device, the sixteen channels, fades and the music clock.

namespace tavok {

struct SoundSystem {};

}  // namespace tavok
