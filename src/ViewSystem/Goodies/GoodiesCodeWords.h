// The code words of the animations', annotations' and sound buttons'
// native routines, one range per class.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

// The tests' stand-ins take the words from 41180 on, and 41070 to 41079.
namespace goodies_code_words {

constexpr CodeWord AnimationCode(uint32_t slot) { return SystemCode(41000 + slot); }
constexpr CodeWord BehaviorAnimationCode(uint32_t slot) { return SystemCode(41050 + slot); }
constexpr CodeWord AnimalCode(uint32_t slot) { return SystemCode(41060 + slot); }
constexpr CodeWord AnnotationCode(uint32_t slot) { return SystemCode(41080 + slot); }
constexpr CodeWord ErasableAnnotationCode(uint32_t slot) { return SystemCode(41095 + slot); }
constexpr CodeWord TextAnnotationCode(uint32_t slot) { return SystemCode(41100 + slot); }
constexpr CodeWord SoundButtonCode(uint32_t slot) { return SystemCode(41105 + slot); }

}  // namespace goodies_code_words
