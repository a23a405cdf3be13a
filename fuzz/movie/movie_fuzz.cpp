// A movie player over arbitrary bytes, headless: the container and codec
// probing, the decoder thread, the sound ring and the stretch into an
// 800x600 picture must neither crash nor hang on damaged files. The movie
// follows a caller's clock for up to three seconds of movie time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/video/frame_stretch.h"
#include "platform/video/movie_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (512u << 10)) return 0;
  auto device = tavok::audio::AudioDevice::OpenNull(8000);
  tavok::video::MovieOptions options;
  options.sound = device.get();
  options.callerClock = true;
  std::string why;
  auto player = tavok::video::MoviePlayer::Open(
      tavok::video::MemoryMovieInput(std::vector<uint8_t>(data, data + size)), options, why);
  if (!player) return 0;
  tavok::video::FrameStretcher stretcher;
  std::vector<uint8_t> rgb, screen(800 * 600 * 4);
  uint64_t shown = 0;
  for (uint32_t t = 33; t <= 3000; t += 33) {
    player->Advance(t);
    device->Advance(264);
    if (player->FrameSerial() != shown && player->CopyLatestFrame(rgb, nullptr)) {
      shown = player->FrameSerial();
      stretcher.Stretch(rgb.data(), player->Width(), player->Height(), screen.data(), 800 * 4, 800, 600);
    }
    int64_t current = 0, stop = 0;
    player->GetPositions(current, stop);
    if (current == stop) break;
  }
  return 0;
}
