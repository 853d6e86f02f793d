// ScribbleDecoder (393): reads an ink part ("image/X-Orvik-Tavel-Scribble",
// any letter case; see ScribbleImage.h) into a copy of the blank scribble
// drawn with a copy of the one-pixel black pen, its nib replaced by the
// sender's when one came. Ink sent from a message card ("location =
// telecard") is put on the received card, at the same place from the
// card's centre; other ink is not put on the card.
//
// A short or malformed body gives no scribble and tells the mail decoder
// that the message misses a part (the rest of the message is kept); the
// sizes the header declares are read in pieces, so that they cannot make
// the decoder ask for more memory than the part holds.
//
// Field: contentDecoder (the transfer decoder opened for the part).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/PartDecoder.h"

#define TAVEL_GENERATED_HEADER "ScribbleDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kScribbleDecoderClass = ScribbleDecoder_;

namespace scribble_decoder_fields {
inline constexpr uint32_t kContentDecoder = _ScribbleDecoder_contentDecoder_fixedOffset_;
inline constexpr uint32_t kFixedWords = 1;
static_assert(kContentDecoder == 0);
}  // namespace scribble_decoder_fields

// The blank scribble that received ink is copied from, and the pen it is
// drawn with (nil until the system image binds them: no ink is read then).
extern RAMReference iPrototypeScribble;
extern RAMReference iLineStyleBlack1;

bool ScribbleDecoder_CanDecodePart(RAMReference label);
// The ink read from the stream into a new scribble near `near`. Fails with
// iStreamError when the body is short or its strokes are malformed.
RAMReference ReadScribbleImage(RAMReference stream, RAMReference near);
RAMReference ScribbleDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                        RAMReference mailDecoder, RAMReference near);
void ScribbleDecoder_ApplyPartToTelecard(RAMReference scribble, RAMReference label, RAMReference card);

std::span<const SystemMethod> ScribbleDecoderOperations();
void InstallScribbleDecoderRoutines();
