// The character sets of the system transcoder, each under the name, the
// precedence and the transfer encoding it is configured with:
//   TranscodingEncoder  takes a text every run of which converts; skips a
//                       character that cannot be converted; line feeds as
//                       CR LF, 512 bytes at most per Write
//   TranscodingDecoder  refills through a 240-byte readBuffer: the bytes
//                       kept from the last refill and new ones, converted
//                       into at most 120 characters. A byte that cannot be
//                       converted is dropped when no character came before
//                       it in the refill, else left for the next refill.
//
// Fields of TranscodingEncoder: encoding, characterSetName,
// preferredTransferEncoder, encoderPrecedence. Of TranscodingDecoder:
// TextPartDecoder's, then readBuffer, leftOver (bytes kept in it),
// transcoder (made on the first refill), encoding, characterSetName,
// invertingEncoder (a configured TranscodingEncoder), decoderPrecedence.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TextPartEncoder.h"

#define TAVEL_GENERATED_HEADER "TranscodingEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TranscodingDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTranscodingEncoderClass = TranscodingEncoder_;  // provisional
inline constexpr ClassNumber kTranscodingDecoderClass = TranscodingDecoder_;  // provisional
inline constexpr uint32_t kSystemUnicodeEncoding = 0x01010000;

namespace transcoding_encoder_fields {
inline constexpr uint32_t kEncoding = _TranscodingEncoder_encoding_fixedOffset_;
inline constexpr uint32_t kCharacterSetName = _TranscodingEncoder_characterSetName_fixedOffset_;
inline constexpr uint32_t kPreferredTransferEncoder = _TranscodingEncoder_preferredTransferEncoder_fixedOffset_;
inline constexpr uint32_t kEncoderPrecedence = _TranscodingEncoder_encoderPrecedence_fixedOffset_;
inline constexpr uint32_t kFixedWords = 4;
static_assert(kEncoding == 0 && kEncoderPrecedence == 12);
}  // namespace transcoding_encoder_fields

namespace transcoding_decoder_fields {
inline constexpr uint32_t kReadBuffer = _TranscodingDecoder_readBuffer_fixedOffset_;
inline constexpr uint32_t kLeftOver = _TranscodingDecoder_leftOver_fixedOffset_;
inline constexpr uint32_t kTranscoder = _TranscodingDecoder_transcoder_fixedOffset_;
inline constexpr uint32_t kEncoding = _TranscodingDecoder_encoding_fixedOffset_;
inline constexpr uint32_t kCharacterSetName = _TranscodingDecoder_characterSetName_fixedOffset_;
inline constexpr uint32_t kInvertingEncoder = _TranscodingDecoder_invertingEncoder_fixedOffset_;
inline constexpr uint32_t kDecoderPrecedence = _TranscodingDecoder_decoderPrecedence_fixedOffset_;
inline constexpr uint32_t kFixedWords = text_part_decoder_fields::kFixedWords + 7;
static_assert(kReadBuffer == 4 * text_part_decoder_fields::kFixedWords && kDecoderPrecedence == 4 * kFixedWords - 4);
}  // namespace transcoding_decoder_fields

inline constexpr uint32_t kTranscodingReadBytes = 240;
inline constexpr uint32_t kTranscodingPieceBytes = 512;

bool TranscodingEncoder_CanEncodePart(RAMReference self, RAMReference part);
void TranscodingEncoder_EncodePart(RAMReference self, RAMReference part, RAMReference stream);
void TranscodingDecoder_DoOpenReader(RAMReference self);
// For a copy: the read buffer and the transcoder are the original's, and
// the copy makes its own.
void TranscodingDecoder_ForgetBuffers(RAMReference self);
void TranscodingDecoder_DoCloseReader(RAMReference self);
uint32_t TranscodingDecoder_DoSeekReader(RAMReference self, uint32_t position);

std::span<const SystemMethod> TranscodingEncoderOperations();
std::span<const SystemMethod> TranscodingDecoderOperations();
void InstallTranscodingRoutines();
