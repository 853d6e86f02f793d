// PartEncoder: the protocol of the objects that write a part of an
// outgoing message: EncoderPrecedence (the sort key of iMIMEPartEncoders,
// signed, lower tried first; 0 by default), EncodePart (part, stream,
// excluded objects; by default the part as a frozen object list),
// PreferredTransferEncoder (part; iBase64Encoder by
// default), CanEncodePart (part) and ContentTypeForPart (part), which every
// concrete encoder supplies.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PartEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPartEncoderClass = PartEncoder_;  // provisional
inline constexpr OperationNumber kEncoderPrecedenceOperation = operation_EncoderPrecedence;
inline constexpr OperationNumber kEncodePartOperation = operation_EncodePart;
inline constexpr OperationNumber kPreferredTransferEncoderOperation = operation_PreferredTransferEncoder;
inline constexpr OperationNumber kCanEncodePartOperation = operation_CanEncodePart;
inline constexpr OperationNumber kContentTypeForPartOperation = operation_ContentTypeForPart;
inline constexpr IntrinsicNumber kPartEncoderForPartIntrinsic = intrinsic_PartEncoderForPart;

// The registered part encoders, a NumericalList by EncoderPrecedence
// (signed); the mail package fills it when it installs (nil until then).
extern RAMReference iMIMEPartEncoders;
// The transfer encoders that part encoders name as their preference; the
// mail package sets them when it installs (nil until then).
extern RAMReference iBase64Encoder;
extern RAMReference iQuotedPrintableEncoder;

// Dispatched.
int32_t EncoderPrecedence(RAMReference encoder);
void EncodePart(RAMReference encoder, RAMReference part, RAMReference stream, RAMReference excluded = nilObject);
RAMReference PreferredTransferEncoder(RAMReference encoder, RAMReference part);
bool CanEncodePart(RAMReference encoder, RAMReference part);
RAMReference ContentTypeForPart(RAMReference encoder, RAMReference part);

// The default EncodePart, which sends whatever no specific encoder claims:
// the part and what it owns, as a frozen object list written to the
// stream. The objects of the excluded list (the message's other parts, say)
// and what only they lead to stay out, and references to them are written
// as their places in that list; the part itself always goes. The caller's
// list is left as it was.
void PartEncoder_EncodePart(RAMReference part, RAMReference stream, RAMReference excluded);

// The encoder of an outgoing part: a transient copy of the first registered
// encoder that accepts it, unless the part is its own encoder and either
// none does or its own precedence is lower (then the part itself); nil when
// nothing accepts it.
RAMReference PartEncoderForPart(RAMReference part);

std::span<const SystemMethod> PartEncoderOperations();
void InstallPartEncoderRoutines();
