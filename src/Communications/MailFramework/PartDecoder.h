// PartDecoder: the protocol of the objects that read a part of an incoming
// message. Defaults:
//   MessageCameFromOrvikTavel       false; SetMessageCameFromOrvikTavel
//                                   does nothing
//   DecoderPrecedence               0: the sort key of iMIMEPartDecoders,
//                                   signed, lower tried first
//   GetDecodingStream (part stream, label)
//                                   a transient copy of the transfer
//                                   decoder named by the label's
//                                   "Content-Transfer-Encoding" in
//                                   iMIMETransferDecoders, opened over the
//                                   part stream and kept as the decoder's
//                                   ContentDecoder; the part stream itself
//                                   for any other name
//   FinishedWithDecodingStream (stream, label)
//                                   closes and destroys the stream when it
//                                   is the ContentDecoder
//   DecodePart (part stream, label, mail decoder, near)
//                                   the decoded bytes in a new Buffer near
//                                   `near`
//   ApplyPartToTelecard (decoded object, label, card)
//                                   puts the decoded object on the card
//                                   (by default: nothing yet, the undecoded
//                                   part's stamp is not built)
// CanDecodePart (label) every concrete decoder supplies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PartDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPartDecoderClass = PartDecoder_;  // provisional
inline constexpr OperationNumber kMessageCameFromOrvikTavelOperation = operation_MessageCameFromOrvikTavel;
inline constexpr OperationNumber kSetMessageCameFromOrvikTavelOperation = operation_SetMessageCameFromOrvikTavel;
inline constexpr OperationNumber kDecoderPrecedenceOperation = operation_DecoderPrecedence;
inline constexpr OperationNumber kDecodePartOperation = operation_DecodePart;
inline constexpr OperationNumber kGetDecodingStreamOperation = operation_GetDecodingStream;
inline constexpr OperationNumber kFinishedWithDecodingStreamOperation = operation_FinishedWithDecodingStream;
inline constexpr OperationNumber kApplyPartToTelecardOperation = operation_ApplyPartToTelecard;
inline constexpr OperationNumber kCanDecodePartOperation = operation_CanDecodePart;

// The registered part decoders (a NumericalList by DecoderPrecedence,
// signed) and transfer decoders (found by their names); the mail package
// fills them when it installs (nil until then).
extern RAMReference iMIMEPartDecoders;
extern RAMReference iMIMETransferDecoders;

// The bytes a decoding copy reads at a time.
inline constexpr uint32_t kDecodingChunkBytes = 512;

// Reads `count` bytes from the stream, over as many reads as it takes (a
// stream may hand out fewer bytes than asked while more follow); a read
// that delivers nothing first fails with iStreamError.
void ReadExactlyFrom(RAMReference stream, uint8_t* bytes, uint32_t count);
// Reads `count` bytes in pieces of kDecodingChunkBytes, the room growing
// with what arrives: a size a header declares cannot make the reader ask
// for more memory than the part holds. Fails like ReadExactlyFrom.
std::vector<uint8_t> ReadDeclaredBytes(RAMReference stream, uint32_t count);
// Tells the mail decoder (when there is one) that the message misses a part.
void TellMissingParts(RAMReference mailDecoder);

// Decodes a part with `read` (stream → object) over the decoder's decoding
// stream; a body that ends short (iStreamError) loses only this part: no
// object, and the mail decoder is told. Other failures pass.
template <typename Read>
RAMReference DecodeLosingOnlyAShortPart(RAMReference decoder, RAMReference partStream, RAMReference label,
                                        RAMReference mailDecoder, Read&& read);

// The accessors of a contentDecoder field that is its class's first (the
// image makes its own accessors; the class worlds use these).
ArgumentWord ContentDecoderInFirstField(ArgumentWord self, const ArgumentWords& arguments, uint32_t);
ArgumentWord SetContentDecoderInFirstField(ArgumentWord self, const ArgumentWords& arguments, uint32_t);

// Dispatched.
int32_t DecoderPrecedence(RAMReference decoder);
bool CanDecodePart(RAMReference decoder, RAMReference label);
RAMReference DecodePart(RAMReference decoder, RAMReference partStream, RAMReference label, RAMReference mailDecoder,
                        RAMReference near);
RAMReference GetDecodingStream(RAMReference decoder, RAMReference partStream, RAMReference label);
void FinishedWithDecodingStream(RAMReference decoder, RAMReference stream, RAMReference label);

// The first registered decoder that accepts the label: with makeCopy a
// transient copy of it (a new transient UnknownPartDecoder when none does),
// without it the registered one (nil when none does).
RAMReference FindClosestPartDecoder(RAMReference label, bool makeCopy);
// A transient copy of a registered decoder (a part or transfer decoder) to
// use once: a reader's copy is opened afresh, with buffers of its own.
RAMReference CopyDecoderForUse(RAMReference prototype);

RAMReference PartDecoder_GetDecodingStream(RAMReference self, RAMReference partStream, RAMReference label);
void PartDecoder_FinishedWithDecodingStream(RAMReference self, RAMReference stream);
RAMReference PartDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label, RAMReference near);

std::span<const SystemMethod> PartDecoderOperations();
void InstallPartDecoderRoutines();

template <typename Read>
RAMReference DecodeLosingOnlyAShortPart(RAMReference decoder, RAMReference partStream, RAMReference label,
                                        RAMReference mailDecoder, Read&& read) {
  const RAMReference stream = GetDecodingStream(decoder, partStream, label);
  uint32_t decoded = 0;
  const RAMReference caught = CatchException(iStreamError, [&] { decoded = read(stream).Value(); });
  if (!caught.IsNil()) {
    decoded = 0;
    TellMissingParts(mailDecoder);
  }
  FinishedWithDecodingStream(decoder, stream, label);
  return RAMReference(decoded);
}
