// A sound's samples: they are its extra data, 8 bits each unless its
// transform (a SoundTransform) holds them compressed; its rate is 16.16
// fixed point samples a second. The blank sound of the system image is
// copied for each new one.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "Sound.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SoundTransform.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSoundClass = Sound_;
inline constexpr ClassNumber kSoundTransformClass = SoundTransform_;
inline constexpr OperationNumber kTransformOperation = operation_Transform;
inline constexpr OperationNumber kSampleCountOperation = operation_SampleCount;
inline constexpr OperationNumber kSetSampleCountOperation = operation_SetSampleCount;
inline constexpr OperationNumber kSampleRateOperation = operation_SampleRate;
inline constexpr OperationNumber kSetSampleRateOperation = operation_SetSampleRate;
inline constexpr OperationNumber kBeginTransformationOperation = operation_BeginTransformation;
inline constexpr OperationNumber kEndTransformationOperation = operation_EndTransformation;

namespace sound_fields {
inline constexpr uint32_t kTransform = _Sound_transform_fixedOffset_;
inline constexpr uint32_t kSampleCount = _Sound_sampleCount_fixedOffset_;
inline constexpr uint32_t kSampleRate = _Sound_sampleRate_fixedOffset_;
inline constexpr uint32_t kFlags = _Sound_flags_fixedOffset_;
inline constexpr uint32_t kFormatType = _Sound_formatType_fixedOffset_;
inline constexpr uint32_t kLoopStart = _Sound_loopStart_fixedOffset_;
inline constexpr uint32_t kLoopEnd = _Sound_loopEnd_fixedOffset_;
inline constexpr uint32_t kDuration = _Sound_duration_fixedOffset_;
inline constexpr uint32_t kBaseMIDIPitch = _Sound_baseMIDIPitch_fixedOffset_;
inline constexpr uint32_t kNoteDecayPref = _Sound_noteDecayPref_fixedOffset_;
// The fields' bytes: the samples begin here.
inline constexpr uint32_t kFixedBytes = _Sound_fixedOffset_ + _Sound_leafSize_;
}  // namespace sound_fields

// The blank sound of the system image (nil until the image is bound).
extern RAMReference iPrototypeSound;

// A transform's BeginTransformation (sound, mode 0, callback slot, state
// slot) stores into the caller's two words the code word of a native
// routine and the state that routine needs. The routine is called with
// (source, destination, count, state, 0): it expands compressed bytes from
// *source (a simulated address in the sound's extra data, which it
// advances past what it used) into at most `count` 8-bit samples at
// `destination` (a host pointer) and answers how many it wrote.
