// A voice over arbitrary bytes, played on the null device: the worker must
// neither crash nor spin on data that ends early, loops to nowhere or lies
// about its sizes. The first byte chooses the loop count (-1..2) and the loop
// start (the next two bytes, in frames).
#include <cstddef>
#include <memory>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_device.h"
#include "sound/sound_voice.h"

namespace {
// One device for the whole run, as an engine has one.
std::unique_ptr<tavok::audio::AudioDevice> g_device;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_device = tavok::audio::AudioDevice::OpenNull(8000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (256u << 10)) return 0;
  const int32_t loops = int32_t(data[0] % 4) - 1;
  const int32_t loopStart = data[1] | (data[2] << 8);
  const std::vector<uint8_t> file(data + 3, data + size);
  auto voice = std::make_unique<tavok::CSoundVoice>(g_device.get());
  voice->QueueOpen(std::make_unique<tavok::CMemoryLoader>(file.data(), uint32_t(file.size())));
  voice->Play(loops, loopStart);
  tavok::audio::AudioDevice* device = g_device.get();
  for (int step = 0; step < 24 && voice->IsPlaying(); ++step) {  // 1.2 s of output
    voice->WaitSettled();
    device->Advance(400);
  }
  voice->WaitSettled();
  voice->Stop();
  return 0;
}
