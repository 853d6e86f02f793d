// UTF-7 ("Unicode-1-1-UTF-7"):
//   UTF7Encoder  precedence 0x40000000; any text; quoted-printable. Each
//                run is written in pieces of at most 128 characters, every
//                base64 sequence closed by "-" within its piece, line
//                feeds as CR LF.
//   UTF7Decoder  precedence 0. Its refill reads its target a byte at a
//                time: 110 bytes, or, when a base64 sequence is open at
//                that point, on to the next byte after a whole number of
//                48-bit groups (8, 16, ... characters after the "+"). That
//                byte is kept in savedOctet and replaced by "-", so the
//                window ends on whole characters; the next refill reopens
//                the sequence with "+" and the saved byte. A byte that ends
//                the sequence itself is never cut, so no "+" is made up.
//
// UTF7Decoder's fields: TextPartDecoder's, then savedOctet (0 or a byte).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"

#define TAVEL_GENERATED_HEADER "UTF7Encoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "UTF7Decoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kUTF7EncoderClass = UTF7Encoder_;  // provisional
inline constexpr ClassNumber kUTF7DecoderClass = UTF7Decoder_;  // provisional
inline constexpr uint32_t kUTF7DecoderFixedWords = text_part_decoder_fields::kFixedWords + 1;
inline constexpr int32_t kUTF7EncoderPrecedence = 0x40000000;
// The bytes a refill reads outside a base64 sequence.
inline constexpr uint32_t kUTF7RefillBytes = 110;
inline constexpr uint32_t kUTF7PieceCharacters = 128;

void UTF7Encoder_EncodePart(RAMReference part, RAMReference stream);
uint32_t UTF7Decoder_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> UTF7EncoderOperations();
std::span<const SystemMethod> UTF7DecoderOperations();
void InstallUTF7Routines();
