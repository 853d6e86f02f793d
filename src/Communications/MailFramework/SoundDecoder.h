// SoundDecoder: reads a WAVE audio part ("audio/x-wav" or "audio/wav", any
// letter case) into a copy of the blank sound. Only 8-bit mono PCM is
// taken; chunks other than "fmt " and "data" are skipped, an odd chunk's
// pad byte too. A malformed or unsupported WAVE gives no sound and tells
// the mail decoder that the message misses a part.
//
// Fields: contentDecoder (the transfer decoder opened for the part), then
// messageCameFromOrvikTavel (a sound of a message from this system is
// placed by the sender's extras, not by the decoder).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/TextPartDecoder.h"

#define TAVEL_GENERATED_HEADER "SoundDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSoundDecoderClass = SoundDecoder_;

namespace sound_decoder_fields {
inline constexpr uint32_t kContentDecoder = _SoundDecoder_contentDecoder_fixedOffset_;
inline constexpr uint32_t kFixedWords = 2;
static_assert(kContentDecoder == 0 && TAVEL_FIELD_BYTE(_SoundDecoder_messageCameFromOrvikTavel_fixedOffset_) == 4);
}  // namespace sound_decoder_fields

// The most bytes of samples one Read asks for.
inline constexpr uint32_t kSoundReadBytes = 512;

// The "fmt " chunk's first 16 bytes, as read.
struct PCMHeader {
  uint16_t formatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
};

bool SoundDecoder_CanDecodePart(RAMReference label);
// A WAVE read from the stream into a new sound near `near`; nil when it
// has no "data" chunk. Fails with iStreamError when it is malformed, not
// 8-bit mono PCM, or shorter than it says.
RAMReference ReadWaveSound(RAMReference stream, RAMReference near);
RAMReference SoundDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                     RAMReference mailDecoder, RAMReference near);

std::span<const SystemMethod> SoundDecoderOperations();
void InstallSoundDecoderRoutines();
