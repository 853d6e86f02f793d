// The simulated device's sound on an SDL2 audio device: 11025 samples a
// second, mono, 16-bit, pulled from the looping buffer (HostSoundOutput.h)
// on SDL's audio thread, which moves the buffer's play cursor. SDL's audio
// driver is the host's (SDL_AUDIODRIVER chooses another: tests use "disk",
// which writes what is played to SDL_DISKAUDIOFILE).
#pragma once

#include <memory>

#include "Platform/Host/HostSoundOutput.h"

namespace Host {

// A device that does not open (no audio driver, no device) answers false
// from Open.
std::unique_ptr<SoundDevice> SdlSoundDevice();

}  // namespace Host
