// Base64Decoder: a reader whose refill reads base64 from its target one
// byte at a time and delivers up to 240 decoded bytes. Line breaks and
// every other byte outside the alphabet are skipped; "=" ends the data, and
// the decoder stays ended (sawPaddingCharacter) even if more follows. Each
// refill starts a fresh group of four characters: 240 decoded bytes are a
// whole number of groups.
//
// Fields: Reader's, then the bit sawPaddingCharacter.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/Streams/Reader.h"

#define TAVEL_GENERATED_HEADER "Base64Decoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBase64DecoderClass = Base64Decoder_;  // provisional
inline constexpr uint32_t kBase64DecoderFixedWords = reader_fields::kFixedWords + 1;

uint32_t Base64Decoder_DoSeekReader(RAMReference self, uint32_t position);
bool Base64Decoder_SawPaddingCharacter(RAMReference self);

std::span<const SystemMethod> Base64DecoderOperations();
void InstallBase64DecoderRoutines();
