#include "platform/speech/speech_dispatcher.h"

#include <libspeechd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "common/log.h"

namespace tavok {

namespace {

class SpeechDispatcherOutput final : public SpeechOutput {
 public:
  SpeechDispatcherOutput() : worker_([this] { Run(); }) {}
  ~SpeechDispatcherOutput() override {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }

  void Speak(std::string utf8) override {
    if (utf8.empty()) return;
    Push(Request{false, std::move(utf8)});
  }
  // What is still waiting is dropped here; the service stops the rest.
  void Cancel() override {
    std::lock_guard lock(mutex_);
    queue_.clear();
    queue_.push_back(Request{true, {}});
    wake_.notify_one();
  }
  bool Speaks() const override { return true; }

 private:
  struct Request {
    bool cancel = false;
    std::string text;
  };

  void Push(Request r) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(r));
    wake_.notify_one();
  }

  void Run() {
    SPDConnection* connection = Connect();
    bool spokeSinceCancel = false;
    for (;;) {
      Request r;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return closing_ || !queue_.empty(); });
        if (queue_.empty()) break;  // closing, and everything asked for was sent
        r = std::move(queue_.front());
        queue_.pop_front();
      }
      if (!connection) continue;
      if (r.cancel) {
        // A cancel with nothing spoken since the last one has nothing to stop.
        if (spokeSinceCancel && spd_cancel(connection) != 0) TV_DEBUG("speech", "speech-dispatcher refused a cancel");
        spokeSinceCancel = false;
      } else if (spd_say(connection, SPD_TEXT, r.text.c_str()) < 0) {
        TV_WARN("speech", "speech-dispatcher stopped answering: self-voicing is silent from here on");
        spd_close(connection);
        connection = nullptr;
      } else {
        spokeSinceCancel = true;
      }
    }
    if (connection) spd_close(connection);
  }

  // The player's service (SPEECHD_ADDRESS or the default socket, started if
  // it is not running), set to speak Japanese.
  static SPDConnection* Connect() {
    char* error = nullptr;
    SPDConnection* c = spd_open2("tavok", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
    if (!c) {
      std::fprintf(stderr, "tavok: self-voicing: no speech service (%s); nothing is read out\n",
                   error ? error : "speech-dispatcher cannot be reached");
      std::free(error);
      return nullptr;
    }
    std::free(error);
    if (spd_set_language(c, "ja") != 0) TV_WARN("speech", "speech-dispatcher refused the language ja");
    TV_INFO("speech", "self-voicing through speech-dispatcher");
    return c;
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  bool closing_ = false;
  std::thread worker_;  // last: starts once the rest is built
};

}  // namespace

std::unique_ptr<SpeechOutput> OpenSpeechDispatcher() { return std::make_unique<SpeechDispatcherOutput>(); }

}  // namespace tavok
