// TextPartDecoder: what the character-set decoders share. Each decoder is a
// reader over the part's bytes (its target) whose refill fills the window
// with 16-bit characters, two bytes each, high byte first, so positions
// count bytes of characters.
//
// Fields: Reader's, then contentDecoder (the transfer decoder opened for
// the part, or nil).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/Streams/Reader.h"

#define TAVEL_GENERATED_HEADER "TextPartDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTextPartDecoderClass = TextPartDecoder_;  // provisional
inline constexpr OperationNumber kInvertingEncoderOperation = operation_InvertingEncoder;
inline constexpr OperationNumber kContentDecoderOperation = operation_ContentDecoder;
inline constexpr OperationNumber kSetContentDecoderOperation = operation_SetContentDecoder;

namespace text_part_decoder_fields {
inline constexpr uint32_t kContentDecoder = _TextPartDecoder_contentDecoder_fixedOffset_;
inline constexpr uint32_t kFixedWords = reader_fields::kFixedWords + 1;
static_assert(kContentDecoder == 4 * reader_fields::kFixedWords);
}  // namespace text_part_decoder_fields

// The most characters a refill delivers: the reader's 240-byte window.
inline constexpr uint32_t kTextWindowCharacters = kReaderBufferBytes / 2;

// For refills: the window becomes the characters from `position` on;
// answers kReaderFilled, or kReaderEndOfData for none.
uint32_t TextPartDecoder_SetCharacters(RAMReference self, uint32_t position, std::u16string_view characters);
// One Read of at most `count` bytes from the decoder's target.
uint32_t TextPartDecoder_ReadTarget(RAMReference self, uint8_t* bytes, uint32_t count);
// Text decoding (DecodePart): the part read through this decoder 512 bytes
// at a time into a new text near `near`, a CR becoming LF and a LF right
// after a CR dropped, across reads too.
RAMReference TextPartDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                        RAMReference near);
// Line ends of the characters made LF; `afterCR` carries a CR that ended
// the previous characters.
void ConvertLineEnds(std::u16string& characters, bool& afterCR);
// Whether the label is of type "text" with the charset (any letter case).
bool IsTextWithCharset(RAMReference label, const char* charset);
// A new object of the class, near `near` (or in the current cluster).
RAMReference NewObjectNear(ClassNumber classNumber, RAMReference near);

std::span<const SystemMethod> TextPartDecoderOperations();
void InstallTextPartDecoderRoutines();
