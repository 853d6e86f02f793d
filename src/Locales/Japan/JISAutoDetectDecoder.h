// JISAutoDetectDecoder (superclass TranscodingDecoder, no fields of its
// own): reads Japanese text parts without a charset. Leading plain bytes
// pass through unchanged; at the first byte that only a Japanese encoding
// has (above 0x80, or ESC) it guesses ISO-2022-JP, Shift-JIS or packed EUC
// from the bytes it holds, records the guess in the inherited encoding
// field for the rest of the part, and from then on decodes as a
// transcoding decoder of that encoding. Its inverting encoder is the
// package's encoder of the encoding found (Shift-JIS before any).
//
// The package's part encoders and decoders of the Japanese charsets are
// configured TranscodingEncoder and TranscodingDecoder objects
// (MakeJapaneseMailObjects).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

extern RAMReference iISO2022JPEncoder;
extern RAMReference iShiftJISEncoder;
extern RAMReference iPackedFormatEUCEncoder;

// The encoding the bytes are most likely in: kISO2022JPEncoding,
// kShiftJISEncoding or kPackedEUCJISEncoding (packed EUC when nothing or
// nothing final decides).
uint32_t DetectJapaneseEncoding(const uint8_t* bytes, uint32_t count);

uint32_t JISAutoDetectDecoder_DoSeekReader(RAMReference self, uint32_t position);
RAMReference JISAutoDetectDecoder_InvertingEncoder(RAMReference self, RAMReference near);
bool JISAutoDetectDecoder_CanDecodePart(RAMReference self, RAMReference label);

// The package's encoders (bound to the three indexicals) and decoders, in
// their order of declaration: webJISAutoDetectDecoder, the three web
// transcoding decoders, then the three transcoding decoders and
// jisAutoDetectDecoder (the web Latin-1 decoder is the framework's own).
void MakeJapaneseMailObjects();
std::span<const RAMReference> JapaneseMailDecoders();
void ForgetJapaneseMailObjects();

std::span<const SystemMethod> JISAutoDetectDecoderOperations();
void InstallJISAutoDetectDecoderRoutines();
