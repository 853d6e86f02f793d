// The code words of the sound classes' native routines (40600-40799): the
// Sound class, the speaker classes, MIDI songs, the speaker's deferred
// work, and the tests' own.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace sound_code_words {
inline constexpr CodeWord kSoundClassFirst = SystemCode(40600);
inline constexpr uint32_t kSoundClassCount = 30;
inline constexpr CodeWord kSpeakerClassFirst = SystemCode(40630);
inline constexpr uint32_t kSpeakerClassCount = 30;
inline constexpr CodeWord kMIDISongClassFirst = SystemCode(40660);
inline constexpr uint32_t kMIDISongClassCount = 30;
inline constexpr CodeWord kSpeakerDeferredWork = SystemCode(40690);
// The tests' routines: 40700 to 40799.
inline constexpr CodeWord kTestFirst = SystemCode(40700);
}  // namespace sound_code_words
