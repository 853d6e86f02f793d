// UTF-8 ("Unicode-1-1-UTF-8"):
//   UTF8Encoder  precedence 0x40000001; any text; quoted-printable. One
//                Write per run; line feeds stay 0A. A surrogate pair cut
//                between two runs is still written as one 4-byte sequence.
//   UTF8Decoder  precedence 0x50000000. Its refill reads up to 115 bytes
//                and then what the last sequence still lacks, so the window
//                ends on a whole character; a sequence cut off by the end
//                of the part becomes "?".
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"

#define TAVEL_GENERATED_HEADER "UTF8Encoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "UTF8Decoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kUTF8EncoderClass = UTF8Encoder_;  // provisional
inline constexpr ClassNumber kUTF8DecoderClass = UTF8Decoder_;  // provisional
inline constexpr int32_t kUTF8EncoderPrecedence = 0x40000001;
inline constexpr int32_t kUTF8DecoderPrecedence = 0x50000000;
inline constexpr uint32_t kUTF8RefillBytes = 115;

void UTF8Encoder_EncodePart(RAMReference part, RAMReference stream);
uint32_t UTF8Decoder_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> UTF8EncoderOperations();
std::span<const SystemMethod> UTF8DecoderOperations();
void InstallUTF8Routines();
