/*
 * Converts text to and from the bytes of a configured character set by driving a system transcoder
 * object. When encoding, CanEncodePart makes a trial conversion and throws the bytes away, while
 * EncodePart converts again and writes them; each makes a transcoder and destroys it before
 * returning. When decoding, the transcoder and a read buffer stay in the decoder's fields between
 * refills, from opening until DoCloseReader destroys them. Each refill joins the bytes kept from
 * the last one with new bytes from the target, converts them and keeps what was not consumed, so
 * refills have to follow one another in stream order.
 */
#include "Communications/MailFramework/TranscodingCharacterSet.h"

#include <algorithm>
#include <cstring>

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "Communications/MailFramework/CharacterSetConversion.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

namespace e = transcoding_encoder_fields;
namespace d = transcoding_decoder_fields;

// The transcoder's result for a character it cannot convert.
constexpr uint32_t kUnconvertible = 2;
// There is more to convert but no room for it; the caller goes on with a fresh or emptied target.
constexpr uint32_t kTargetFull = 1;
// The source ends inside a character (a multibyte set), left unconsumed.
constexpr uint32_t kIncomplete = 3;

RAMReference NewTranscoderFor(uint32_t from, uint32_t to) {
  return RAMReference(uint32_t(Intrinsic(kNewTranscoderIntrinsic, from, Arguments(to, 0u))));
}

// Both counts go in as what is available and come back as what was used: source units consumed and
// target units produced. They must be set again before every call. `endOfSource` tells the
// transcoder that no more source will follow.
uint32_t Transcode(RAMReference transcoder, const void* source, uint32_t& sourceCount, void* target,
                   uint32_t& targetCount, bool endOfSource = false) {
  return uint32_t(ObjectMethod(transcoder.Value(), kTranscodeTextOperation,
                               Arguments(source, &sourceCount, nullptr, nullptr, target, &targetCount,
                                         uint32_t(endOfSource))));
}

void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// The bytes of a run, converted piece by piece; characters that cannot be
// converted are skipped.
void EncodeRun(RAMReference transcoder, std::u16string_view run, RAMReference stream) {
  // With "ab", an unconvertible character and "c", the first pass consumes and writes "ab" and
  // steps over the bad character, and the second writes "c".
  while (!run.empty()) {
    uint8_t piece[kTranscodingPieceBytes];
    uint32_t sourceCount = uint32_t(run.size()), targetCount = kTranscodingPieceBytes;
    const uint32_t result = Transcode(transcoder, run.data(), sourceCount, piece, targetCount);
    run.remove_prefix(sourceCount);
    // The consumed count stops short of the bad character, so without this step the next pass
    // would meet it again and never get past it.
    if (result == kUnconvertible && !run.empty()) run.remove_prefix(1);
    WriteToStream(stream, character_sets::WithCRLF({piece, targetCount}));
    // Only a skipped character or a full piece leaves something to continue with; any other result
    // ends the run.
    if (result != kUnconvertible && result != kTargetFull) break;
  }
}

}  // namespace

// The text test comes first, so no transcoder is made for a part that holds no text. A character
// set the system has no transcoder for is refused.
bool TranscodingEncoder_CanEncodePart(RAMReference self, RAMReference part) {
  if (!TextPartEncoder_CanEncodePart(part)) return false;
  const RAMReference transcoder = NewTranscoderFor(kSystemUnicodeEncoding, ReadWordField(self, e::kEncoding));
  if (transcoder.IsNil()) return false;
  // `piece` is overwritten on each pass, since only the result matters. A full piece means the run
  // goes on; an unconvertible character refuses the whole part and ends the walk at once.
  const bool all = EveryRunOfText(part, [&](std::u16string_view run) {
    while (!run.empty()) {
      uint8_t piece[kTranscodingPieceBytes];
      uint32_t sourceCount = uint32_t(run.size()), targetCount = kTranscodingPieceBytes;
      const uint32_t result = Transcode(transcoder, run.data(), sourceCount, piece, targetCount);
      if (result == kUnconvertible) return false;
      run.remove_prefix(sourceCount);
      if (result != kTargetFull) break;
    }
    return true;
  });
  // Reached after a refusal too, because the lambda's early return leaves only the walk and not
  // this function.
  Destroy(transcoder);
  return all;
}

// Writes nothing when no transcoder can be made. One transcoder serves all runs of the part.
void TranscodingEncoder_EncodePart(RAMReference self, RAMReference part, RAMReference stream) {
  const RAMReference transcoder = NewTranscoderFor(kSystemUnicodeEncoding, ReadWordField(self, e::kEncoding));
  if (transcoder.IsNil()) return;
  EachRunOfText(part, [&](std::u16string_view run) { EncodeRun(transcoder, run, stream); });
  Destroy(transcoder);
}

// The buffer is made only when the field is empty, but the count of kept bytes is reset each time,
// so bytes left from an earlier part are not decoded as the start of this one.
void TranscodingDecoder_DoOpenReader(RAMReference self) {
  Reader_DoOpenReader(self);
  if (ReadReferenceField(self, d::kReadBuffer).IsNil())
    WriteReferenceField(self, d::kReadBuffer, Buffer_NewBufferNear(kBufferClass, self, kTranscodingReadBytes));
  WriteWordField(self, d::kLeftOver, 0);
}

// Clears the fields without destroying the objects, unlike DoCloseReader, since the original still
// uses them.
void TranscodingDecoder_ForgetBuffers(RAMReference self) {
  WriteReferenceField(self, d::kReadBuffer, nilObject);
  WriteReferenceField(self, d::kTranscoder, nilObject);
  WriteWordField(self, d::kLeftOver, 0);
}

// Both references are taken out of the fields before the objects are destroyed, so the decoder
// never refers to a destroyed object. Destroy passes over nil, so closing without a refill, when
// no transcoder was made, works too.
void TranscodingDecoder_DoCloseReader(RAMReference self) {
  const RAMReference transcoder = ReadReferenceField(self, d::kTranscoder);
  const RAMReference buffer = ReadReferenceField(self, d::kReadBuffer);
  WriteReferenceField(self, d::kTranscoder, nilObject);
  WriteReferenceField(self, d::kReadBuffer, nilObject);
  WriteWordField(self, d::kLeftOver, 0);
  Destroy(transcoder);
  Destroy(buffer);
}

// Refills the window with at least one character unless the data has ended. `position` only says
// where the window starts: the target is read on from where it stands, not moved.
uint32_t TranscodingDecoder_DoSeekReader(RAMReference self, uint32_t position) {
  WriteWordField(self, reader_fields::kLowPosition, position);
  RAMReference transcoder = ReadReferenceField(self, d::kTranscoder);
  if (transcoder.IsNil()) {
    transcoder = NewTranscoderFor(ReadWordField(self, d::kEncoding), kSystemUnicodeEncoding);
    // Nothing is stored in this case, so a later refill tries again to make the transcoder.
    if (transcoder.IsNil()) return kReaderEndOfData;
    WriteReferenceField(self, d::kTranscoder, transcoder);
  }
  const RAMReference buffer = ReadReferenceField(self, d::kReadBuffer);
  uint8_t bytes[kTranscodingReadBytes];
  // The limit keeps the copy within the local array. With a set of one byte per character, 240
  // bytes fill the 120 characters and 120 bytes are kept, so the next refill has room for 120
  // more.
  uint32_t have = std::min(ReadWordField(self, d::kLeftOver), kTranscodingReadBytes);
  if (have != 0) Board::ReadBytes(Object_PeekExtra(buffer), bytes, have);
  char16_t characters[kTextWindowCharacters];
  uint32_t produced = 0;
  // Another round is needed when the bytes so far hold only the start of a character, or when all
  // of them were dropped.
  while (produced == 0) {  // until a character comes, or the data ends
    const uint32_t room = kTranscodingReadBytes - have;
    const uint32_t added = TextPartDecoder_ReadTarget(self, bytes + have, room);
    have += added;
    // Nothing kept and nothing read: no characters were produced, and SetCharacters reports the
    // end of the data.
    if (have == 0) break;
    // At the end of the data a character cut short by it is one that
    // cannot be converted: waiting for the rest would wait for ever.
    const bool ended = room != 0 && added == 0;
    uint32_t consumed = 0;
    while (consumed < have && produced < kTextWindowCharacters) {
      uint32_t sourceCount = have - consumed, targetCount = kTextWindowCharacters - produced;
      const uint32_t result =
          Transcode(transcoder, bytes + consumed, sourceCount, characters + produced, targetCount, ended);
      consumed += sourceCount;
      produced += targetCount;
      // Success, a full target or a character that may still be completed ends the conversion for
      // this round. A bad byte goes on below, as does an incomplete character once the data has
      // ended.
      if (result != kUnconvertible && !(result == kIncomplete && ended)) break;
      // Characters already produced are delivered first. In "ab", a bad byte, "c", this refill
      // gives "ab" and keeps two bytes; the next starts at the bad byte, drops it and gives "c".
      if (produced != 0) break;  // the byte waits for the next refill
      if constexpr (kSimulatorBuild)
        DebugWarning("TranscodingDecoder couldn't transcode char 0x%02x (error %d)", bytes[consumed], int(result));
      // Drops one byte, not a whole character, and conversion resumes at the byte after it.
      ++consumed;
    }
    have -= consumed;
    // Moves the unconsumed bytes to the front, where the next round or refill appends to them. The
    // ranges can overlap, so memcpy would not do.
    std::memmove(bytes, bytes + consumed, have);
  }
  // Stored even when zero, so that bytes already converted are not taken up again by the next
  // refill.
  WriteWordField(self, d::kLeftOver, have);
  if (have != 0) {
    Board::WriteBytes(Object_BeginModifyExtra(buffer), bytes, have);
    Object_EndModifyExtra(buffer);
  }
  return TextPartDecoder_SetCharacters(self, position, {characters, produced});
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

// Takes a text label whose charset matches the configured name. A label without a charset is
// refused, not given a default.
bool TranscodingDecoder_CanDecodePart(RAMReference self, RAMReference label) {
  if (!SameToken(LabelType(label), "text")) return false;
  const RAMReference charset = ContentTypeLabel_ContentParameterValue(label, "charset");
  if (charset.IsNil()) return false;
  const RAMReference name = ReadReferenceField(self, d::kCharacterSetName);
  std::string ascii;
  // Characters beyond ASCII become 0x7f instead of being cut to their low byte, which would turn
  // U+0141 into "A" and could make a different name match.
  for (char16_t c : CharactersOf(name)) ascii.push_back(c < 0x80 ? char(c) : '\x7f');
  const bool similar = HasText_IsTextSimilar(charset, name) || SameToken(CharactersOf(charset), ascii);
  // Done only after both comparisons, which read the charset text.
  Destroy(charset);
  return similar;
}

// Routines without a result answer 0 through the comma operator, as the table's function type
// requires a word.
constexpr NamedMethod kEncoderMethods[] = {
    {kContentTypeForPartOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return TextPartLabel(CharactersOf(ReadReferenceField(Ref(s), e::kCharacterSetName))).Value();
     },
     "TranscodingEncoder_ContentTypeForPart"},
    {kEncoderPrecedenceOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), e::kEncoderPrecedence); },
     "TranscodingEncoder_EncoderPrecedence"},
    {kEncodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TranscodingEncoder_EncodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "TranscodingEncoder_EncodePart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TranscodingEncoder_CanEncodePart(Ref(s), Ref(a.words[0])); },
     "TranscodingEncoder_CanEncodePart"},
    {kPreferredTransferEncoderOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), e::kPreferredTransferEncoder).Value();
     },
     "TranscodingEncoder_PreferredTransferEncoder"},
};
constexpr NamedMethod kDecoderMethods[] = {
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TranscodingDecoder_CanDecodePart(Ref(s), Ref(a.words[0])); },
     "TranscodingDecoder_CanDecodePart"},
    {kDoOpenReaderOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TranscodingDecoder_DoOpenReader(Ref(s)), 0; },
     "TranscodingDecoder_DoOpenReader"},
    {kDoCloseReaderOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TranscodingDecoder_DoCloseReader(Ref(s)), 0; },
     "TranscodingDecoder_DoCloseReader"},
    {kDecoderPrecedenceOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), d::kDecoderPrecedence); },
     "TranscodingDecoder_DecoderPrecedence"},
    {kInvertingEncoderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference prototype = ReadReferenceField(Ref(s), d::kInvertingEncoder);
       // Hands out a copy of the configured encoder, made near the given object, and leaves the
       // prototype in the field. Without one the answer is 0, which is nil.
       return prototype.IsNil() ? 0 : Intrinsic(kCopyNearIntrinsic, prototype.Value(), Arguments(a.words[0]));
     },
     "TranscodingDecoder_InvertingEncoder"},
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TranscodingDecoder_DoSeekReader(Ref(s), W(a.words[0])); },
     "TranscodingDecoder_DoSeekReader"},
};
constexpr auto kEncoderEntries = MethodEntries(kEncoderMethods, kTranscodingEncoderFirst);
constexpr auto kDecoderEntries = MethodEntries(kDecoderMethods, kTranscodingDecoderFirst);

}  // namespace

std::span<const SystemMethod> TranscodingEncoderOperations() { return kEncoderEntries; }
std::span<const SystemMethod> TranscodingDecoderOperations() { return kDecoderEntries; }
// Encoder and decoder have separate tables, and each must be installed with the same first number
// that its entries were built with above.
void InstallTranscodingRoutines() {
  InstallMethods(kEncoderMethods, kTranscodingEncoderFirst);
  InstallMethods(kDecoderMethods, kTranscodingDecoderFirst);
}
