// OrvikTavelObjectDecoder (381): reads the extras of a message from this
// system ("application/X-Orvik-Tavel-Extras", any letter case), one frozen
// object list whose first object is the extras object. The list's
// references to objects outside it are positions in the list of the
// message's parts that carry a non-empty "Content-ID": each such part
// stands there as its decoded object when a registered decoder accepts its
// label, else as nil. Every object read is acclimatized to this device,
// and the back-references the frozen form does not carry are restored: a
// subview of a view read gets the view as its superview, but only while it
// has none (one claimed by two views stays with the first). An incomplete
// list, or a view claimed twice, tells the mail decoder that the message
// misses a part; what was read is kept. A body cut short gives nothing and
// misses a part too (the rest of the message is kept).
//
// The mail decoder is asked for the message's parts with DecodedPartCount,
// DecodedPartLabel (position) and DecodedPartAt (position), 1-based.
//
// Field: contentDecoder (the transfer decoder opened for the part).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/PartDecoder.h"

#define TAVEL_GENERATED_HEADER "OrvikTavelObjectDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kOrvikTavelObjectDecoderClass = OrvikTavelObjectDecoder_;

namespace orvik_tavel_object_decoder_fields {
inline constexpr uint32_t kContentDecoder = _OrvikTavelObjectDecoder_contentDecoder_fixedOffset_;
inline constexpr uint32_t kFixedWords = 1;
static_assert(kContentDecoder == 0);
}  // namespace orvik_tavel_object_decoder_fields

bool OrvikTavelObjectDecoder_CanDecodePart(RAMReference label);
// A new non-owning list of the objects the frozen extras may refer to.
RAMReference OutsideObjectsOfMessage(RAMReference mailDecoder);
// Restores the views' superviews within the list; false when a subview
// was already another view's.
bool RepairBackReferences(RAMReference list);
RAMReference OrvikTavelObjectDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                                RAMReference mailDecoder, RAMReference near);

std::span<const SystemMethod> OrvikTavelObjectDecoderOperations();
void InstallOrvikTavelObjectDecoderRoutines();
