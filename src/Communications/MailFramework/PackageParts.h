// PackageEncoder (632) and PackageDecoder (631): a package travels frozen
// as "application/X-Orvik-Tavel-Package-2.0". The encoder claims a storage
// box (319) whose content is a package adaptor presenting a package, and
// writes the adaptor's
// package, with its committed changes when the box is one for sending that
// asks for them. A package that lives in ROM, or that is changed while it
// is written, is announced and stops the whole transfer with
// iTransferAborted. The decoder reads the package into the container new
// items go to; a package that cannot be read gives no box (the reading has
// announced why), one cut short gives none either and tells the mail
// decoder that the message misses a part; one that can be read arrives in a copy of the box for received
// packages, named after it, and is placed at the card's next attachment
// position.
//
// PackageDecoder's field: contentDecoder (the transfer decoder opened for
// the part).
#pragma once

#include <cstdint>
#include <span>

#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"

#define TAVEL_GENERATED_HEADER "PackageEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPackageEncoderClass = PackageEncoder_;
inline constexpr ClassNumber kPackageDecoderClass = PackageDecoder_;

namespace package_decoder_fields {
inline constexpr uint32_t kContentDecoder = _PackageDecoder_contentDecoder_fixedOffset_;
inline constexpr uint32_t kFixedWords = 1;
static_assert(kContentDecoder == 0);
}  // namespace package_decoder_fields

// The exception that stops a whole transfer; the announcements of a
// package that cannot be sent and of a part that cannot be read; the box
// received packages arrive in. All nil until the system image binds them.
extern RAMReference iTransferAborted;
extern RAMReference iMailModifiedWhileEncodingError;
extern RAMReference iMailSendingROMPackageError;
extern RAMReference iMailDecodingError;
extern RAMReference iMailMemoryError;
extern RAMReference iPrototypeStorageBoxForReceiving;

bool PackageEncoder_CanEncodePart(RAMReference part);
void PackageEncoder_EncodePart(RAMReference box, RAMReference stream);

bool PackageDecoder_CanDecodePart(RAMReference label);
RAMReference PackageDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                       RAMReference mailDecoder, RAMReference near);
void PackageDecoder_ApplyPartToTelecard(RAMReference box, RAMReference card);

std::span<const SystemMethod> PackageEncoderOperations();
std::span<const SystemMethod> PackageDecoderOperations();
void InstallPackagePartRoutines();
