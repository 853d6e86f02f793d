/*
 * Picks a decoder for a part of an incoming message and supplies the default steps for decoding
 * one. FindClosestPartDecoder asks the registered decoders in list order and stops at the first
 * that accepts the label. The default DecodePart then pulls bytes from the part stream, through a
 * transfer decoder when the label names a registered one, and collects them in a Buffer.
 * GetDecodingStream and FinishedWithDecodingStream belong in a pair around the reading: the first
 * stores the transfer decoder as the decoder's ContentDecoder, and the second recognizes it there
 * before closing it. Both are reached by dispatch, so a class can replace either.
 */
#include "Communications/MailFramework/PartDecoder.h"

#include <algorithm>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TranscodingCharacterSet.h"
#include "Communications/MailFramework/UnknownPartDecoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

// List order decides which decoder wins, because the search below never compares precedences
// itself. A nil list is treated as an empty one.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMIMEPartDecoders;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMIMETransferDecoders;

namespace {

RAMReference Answer(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// Accepts nil, so a caller can pass on a value that may not exist, such as the encoding of a label
// without that tag.
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// The member of iMIMETransferDecoders whose name is the encoding, or nil.
RAMReference TransferDecoderNamed(const std::u16string& encoding) {
  // Positions in these lists run from 1 to the count. Until the list is filled the count is 0,
  // nothing matches, and the part stream is read as it stands.
  const uint32_t count = iMIMETransferDecoders.IsNil() ? 0 : list_support::CountOf(iMIMETransferDecoders);
  std::string name;
  // A character outside ASCII becomes '?' rather than losing its high byte: U+0162 cut to eight
  // bits would be 0x62, a plain 'b', and could complete a name that was never sent.
  for (char16_t c : encoding) name.push_back(c < 0x80 ? char(c) : '?');
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference member = list_support::AtOf(iMIMETransferDecoders, i);
    const RAMReference memberName = Answer(ObjectMethod(member.Value(), kNameOperation));
    const bool same = SameToken(CharactersOf(memberName), name);
    // The name is finished with once compared, so it is destroyed on each pass, before the
    // possible return.
    Destroy(memberName);
    if (same) return member;
  }
  return nilObject;
}

}  // namespace

void ReadExactlyFrom(RAMReference stream, uint8_t* bytes, uint32_t count) {
  for (uint32_t got = 0; got < count;) {
    const uint32_t n =
        uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(bytes + got), count - got)));
    // Both tests keep got from passing count, so count - got cannot wrap around. For 1000 bytes,
    // reads of 512 and 488 finish the loop, while 512 followed by 0 fails. With a count of 0 the
    // stream is not read at all.
    if (n == 0 || n > count - got) Fail(iStreamError);
    got += n;
  }
}

std::vector<uint8_t> ReadDeclaredBytes(RAMReference stream, uint32_t count) {
  std::vector<uint8_t> bytes;
  while (bytes.size() < count) {
    const uint32_t at = uint32_t(bytes.size());
    const uint32_t want = std::min(count - at, kDecodingChunkBytes);
    // For 1200 bytes the pieces are 512, 512 and 176. Growing the vector may move it, so the
    // address for the next read is taken from data() after the resize.
    bytes.resize(at + want);
    ReadExactlyFrom(stream, bytes.data() + at, want);
  }
  return bytes;
}

// Offset 0 is built in, so this pair suits only a class whose contentDecoder comes first;
// package_decoder_fields asserts that for its own field.
ArgumentWord ContentDecoderInFirstField(ArgumentWord self, const ArgumentWords&, uint32_t) {
  return ReadReferenceField(RAMReference(uint32_t(self)), 0).Value();
}

ArgumentWord SetContentDecoderInFirstField(ArgumentWord self, const ArgumentWords& arguments, uint32_t) {
  WriteReferenceField(RAMReference(uint32_t(self)), 0, RAMReference(uint32_t(arguments.words[0])));
  return 0;
}

void TellMissingParts(RAMReference mailDecoder) {
  if (!mailDecoder.IsNil())
    ObjectMethod(mailDecoder.Value(), OperationNumber(operation_SetHasMissingParts), Arguments(1u));
}

RAMReference CopyDecoderForUse(RAMReference prototype) {
  const RAMReference copy = Object_CopyTransient(prototype);
  // Only a reader has buffers to replace; another kind of decoder is ready as soon as it is
  // copied.
  if (copy.IsNil() || !Object_Implements(copy, kReaderClass)) return copy;
  // The copy shares the prototype's buffers: it is opened again with its
  // own, so that closing it leaves the prototype's alone.
  WriteReferenceField(copy, reader_fields::kReaderBuffer, nilObject);
  // The inherited buffers have to be dropped before Reader_OpenReader, while the copy still refers
  // to those of the prototype.
  if (Object_Implements(copy, kTranscodingDecoderClass)) TranscodingDecoder_ForgetBuffers(copy);
  Reader_OpenReader(copy);
  return copy;
}

int32_t DecoderPrecedence(RAMReference decoder) {
  // The answer is cut to 32 bits first and then read as signed, so 0xFFFFFFFF means -1 and sorts
  // before the default of 0.
  return int32_t(uint32_t(ObjectMethod(decoder.Value(), kDecoderPrecedenceOperation)));
}

bool CanDecodePart(RAMReference decoder, RAMReference label) {
  // Only the low byte of the answer counts as the truth value.
  return uint8_t(ObjectMethod(decoder.Value(), kCanDecodePartOperation, Arguments(label.Value()))) != 0;
}

RAMReference DecodePart(RAMReference decoder, RAMReference partStream, RAMReference label, RAMReference mailDecoder,
                        RAMReference near) {
  return Answer(ObjectMethod(decoder.Value(), kDecodePartOperation,
                             Arguments(partStream.Value(), label.Value(), mailDecoder.Value(), near.Value())));
}

RAMReference GetDecodingStream(RAMReference decoder, RAMReference partStream, RAMReference label) {
  return Answer(ObjectMethod(decoder.Value(), kGetDecodingStreamOperation, Arguments(partStream.Value(), label.Value())));
}

void FinishedWithDecodingStream(RAMReference decoder, RAMReference stream, RAMReference label) {
  ObjectMethod(decoder.Value(), kFinishedWithDecodingStreamOperation, Arguments(stream.Value(), label.Value()));
}

// With makeCopy the caller gets a transient object for its own use; without it, the shared
// registered decoder, which stays in the list and should not be destroyed by the caller.
RAMReference FindClosestPartDecoder(RAMReference label, bool makeCopy) {
  const uint32_t count = iMIMEPartDecoders.IsNil() ? 0 : list_support::CountOf(iMIMEPartDecoders);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference decoder = list_support::AtOf(iMIMEPartDecoders, i);
    if (CanDecodePart(decoder, label)) return makeCopy ? CopyDecoderForUse(decoder) : decoder;
  }
  return makeCopy ? Object_NewTransient(kUnknownPartDecoderClass, 0) : nilObject;
}

RAMReference PartDecoder_GetDecodingStream(RAMReference self, RAMReference partStream, RAMReference label) {
  const RAMReference encoding = ContentTypeLabel_ContentTagValue(label, "Content-Transfer-Encoding");
  const RAMReference found = encoding.IsNil() ? nilObject : TransferDecoderNamed(CharactersOf(encoding));
  Destroy(encoding);
  // A missing tag and an unregistered encoding end alike: the caller's own stream comes back and
  // ContentDecoder is not set, which later tells FinishedWithDecodingStream to leave that stream
  // alone.
  if (found.IsNil()) return partStream;
  const RAMReference copy = CopyDecoderForUse(found);
  // Stored through dispatch, so the class of self decides where the copy is kept. The base setter
  // in the table below keeps nothing.
  ObjectMethod(self.Value(), kSetContentDecoderOperation, Arguments(copy.Value()));
  ObjectMethod(copy.Value(), kStreamOpenOperation, Arguments(0u, 0u));
  ObjectMethod(copy.Value(), kStreamSetTargetOperation, Arguments(partStream.Value()));
  return copy;
}

void PartDecoder_FinishedWithDecodingStream(RAMReference self, RAMReference stream) {
  // The stream is closed here only if it is the stored transfer decoder. The part stream itself
  // does not match and remains the caller's.
  if (stream.IsNil() || Answer(ObjectMethod(self.Value(), kContentDecoderOperation)) != stream) return;
  // The field is cleared before the stream goes, so the decoder is not left referring to a
  // destroyed object. The part stream is likewise detached before the close.
  ObjectMethod(self.Value(), kSetContentDecoderOperation, Arguments(0u));
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(0u));
  ObjectMethod(stream.Value(), kStreamCloseOperation);
  Destroy(stream);
}

// The memory stream is only a way of writing into the buffer, which is the result. Reading goes
// through the dispatched GetDecodingStream, so a class that overrides it still gets this copying
// loop.
RAMReference PartDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label, RAMReference near) {
  const RAMReference buffer = Buffer_NewBufferNear(kBufferClass, near, 0);
  const RAMReference memory = Object_NewTransient(kMemoryStreamClass, 0);
  ObjectMethod(memory.Value(), kStreamSetTargetOperation, Arguments(buffer.Value()));
  MemoryStream_Open(memory, 0, true);
  const RAMReference stream = GetDecodingStream(self, partStream, label);
  uint8_t chunk[kDecodingChunkBytes];
  for (;;) {
    const uint32_t n = uint32_t(ObjectMethod(stream.Value(), kStreamReadOperation, Arguments(HostWord(chunk), kDecodingChunkBytes)));
    // Only an empty read ends the part; a short one does not. Reads of 512, 100, 300 and 0 give a
    // buffer of 912 bytes.
    if (n == 0) break;
    MemoryStream_Write(memory, chunk, n);
  }
  FinishedWithDecodingStream(self, stream, label);
  // The buffer is detached first because it outlives the memory stream and is handed to the
  // caller.
  ObjectMethod(memory.Value(), kStreamSetTargetOperation, Arguments(0u));
  Destroy(memory);
  return buffer;
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kMessageCameFromOrvikTavelOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartDecoder_MessageCameFromOrvikTavel"},
    {kSetMessageCameFromOrvikTavelOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartDecoder_SetMessageCameFromOrvikTavel"},
    {kDecoderPrecedenceOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartDecoder_DecoderPrecedence"},
    {kDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The words are part stream, label, mail decoder and near. Word 2, the mail decoder, is
       // passed over because the default has nothing to tell it.
       return PartDecoder_DecodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[3])).Value();
     },
     "PartDecoder_DecodePart"},
    {kGetDecodingStreamOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PartDecoder_GetDecodingStream(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     },
     "PartDecoder_GetDecodingStream"},
    {kFinishedWithDecodingStreamOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PartDecoder_FinishedWithDecodingStream(Ref(s), Ref(a.words[0])), 0; },
     "PartDecoder_FinishedWithDecodingStream"},
    // The default placement puts an undecoded part's stamp on the card;
    // until that stamp is built the decoded object is left to the caller.
    {kApplyPartToTelecardOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartDecoder_ApplyPartToTelecard"},
    // A decoder without a contentDecoder field keeps no transfer decoder.
    {kContentDecoderOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartDecoder_ContentDecoder"},
    {kSetContentDecoderOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PartDecoder_SetContentDecoder"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPartDecoderFirst);

}  // namespace

// The entries and the installed routines come from the same table and the same first number; the
// two must stay in step for an operation to reach its routine.
std::span<const SystemMethod> PartDecoderOperations() { return kEntries; }
void InstallPartDecoderRoutines() { InstallMethods(kMethods, kPartDecoderFirst); }
