/*
 * Plays a SoundLoop through SDL, which calls Pull from its own audio thread whenever the device
 * needs samples. The loop is borrowed, so it must live until Close, after which no more calls
 * come.
 */
#include "Platform/Host/Sdl/SdlAudio.h"

#include <SDL.h>

namespace Host {

namespace {

constexpr Uint16 kDeviceSamples = 512;

class SdlDevice final : public SoundDevice {
 public:
  ~SdlDevice() override { Close(); }

  bool Open(SoundLoop* loop) override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = int(kSoundSampleRate);
    want.format = AUDIO_S16LSB;
    want.channels = 1;
    want.samples = kDeviceSamples;
    want.callback = &Pull;
    want.userdata = loop;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert where needed, so Pull is always asked for 16-bit mono.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      Close();
      return false;
    }
    // SDL opens a device paused; the callbacks start here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    // The flag pairs each quit with a successful init, so Close can run twice or after a failed
    // Open.
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
  }

 private:
  static void SDLCALL Pull(void* userdata, Uint8* stream, int length) {
    static_cast<SoundLoop*>(userdata)->Pull(stream, uint32_t(length));
  }
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
};

}  // namespace

std::unique_ptr<SoundDevice> SdlSoundDevice() { return std::make_unique<SdlDevice>(); }

}  // namespace Host
