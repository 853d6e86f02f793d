/*
 * Turns the bytes of a text part into a text object, with the steps that concrete character-set
 * decoders build on. DecodePart puts the decoding stream in the reader's target field and then
 * reads from the decoder itself, not from that stream. Those reads are served from the reader's
 * window, which a decoder's refill fills by taking raw bytes with ReadTarget and handing over
 * characters with SetCharacters. DecodePart then reassembles the characters from byte pairs,
 * normalizes their line ends and appends them to the new text. The target is set only for the
 * length of that loop.
 */
#include "Communications/MailFramework/TextPartDecoder.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/MailFramework/CharacterSetConversion.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The window is counted in bytes, so three characters set a window of six. With no characters the
// window is left untouched and the answer alone reports the end of the data.
uint32_t TextPartDecoder_SetCharacters(RAMReference self, uint32_t position, std::u16string_view characters) {
  if (characters.empty()) return kReaderEndOfData;
  character_sets::Bytes bytes;
  character_sets::AppendBigEndian(characters, bytes);
  Reader_SetWindow(self, position, bytes.data(), uint32_t(bytes.size()));
  return kReaderFilled;
}

uint32_t TextPartDecoder_ReadTarget(RAMReference self, uint8_t* bytes, uint32_t count) {
  const RAMReference target = ReadReferenceField(self, reader_fields::kTarget);
  return uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(bytes), count)));
}

// Builds the result in a second string, since dropped line feeds make it shorter. For "a", CR, LF,
// "b" the CR is stored as LF, the LF after it is skipped, and the result is "a", LF, "b".
void ConvertLineEnds(std::u16string& characters, bool& afterCR) {
  std::u16string converted;
  converted.reserve(characters.size());
  for (char16_t c : characters) {
    // Worked out before `afterCR` is overwritten for the current character. A skipped LF clears
    // the flag, so CR LF LF gives two line feeds, not one.
    const bool lineFeedAfterCR = c == u'\n' && afterCR;
    afterCR = c == u'\r';
    if (lineFeedAfterCR) continue;
    converted.push_back(afterCR ? u'\n' : c);
  }
  characters = std::move(converted);
}

RAMReference TextPartDecoder_DecodePart(RAMReference self, RAMReference partStream, RAMReference label,
                                        RAMReference near) {
  const RAMReference stream = GetDecodingStream(self, partStream, label);
  Reader_OpenReader(self);
  WriteReferenceField(self, reader_fields::kTarget, stream);
  const RAMReference text = NewObjectNear(kTextClass, near);
  // Lives outside the loop because a CR can be the last character of one read and its LF the first
  // of the next.
  bool afterCR = false;
  uint8_t bytes[kDecodingChunkBytes];
  for (;;) {
    const uint32_t n = uint32_t(ObjectMethod(self.Value(), kStreamReadOperation, Arguments(HostWord(bytes), kDecodingChunkBytes)));
    if (n == 0) break;
    std::u16string characters;
    // Joins each pair high byte first, as SetCharacters laid them out: 0x20 0xAC becomes U+20AC.
    for (uint32_t i = 0; i + 1 < n; i += 2) characters.push_back(char16_t(bytes[i] << 8 | bytes[i + 1]));
    ConvertLineEnds(characters, afterCR);
    AppendCharacters(text, characters.data(), uint32_t(characters.size()));
  }
  // The target is cleared before the stream is given up, so the decoder keeps no reference to it
  // after this call.
  WriteReferenceField(self, reader_fields::kTarget, nilObject);
  Reader_CloseReader(self);
  FinishedWithDecodingStream(self, stream, label);
  return text;
}

bool IsTextWithCharset(RAMReference label, const char* charset) {
  return SameToken(LabelType(label), "text") && SameToken(LabelParameter(label, "charset"), charset);
}

RAMReference NewObjectNear(ClassNumber classNumber, RAMReference near) {
  return near.IsNil() ? Object_New(classNumber, 0) : Object_NewNear(classNumber, near, 0);
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;
using text_part_decoder_fields::kContentDecoder;

constexpr NamedMethod kMethods[] = {
    {kDecodePartOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The object to create near is the fourth argument word; the third is not used here.
       return TextPartDecoder_DecodePart(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[3])).Value();
     },
     "TextPartDecoder_DecodePart"},
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return SameToken(LabelType(Ref(a.words[0])), "text"); },
     "TextPartDecoder_CanDecodePart"},
    {kContentDecoderOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kContentDecoder).Value(); },
     nullptr},
    {kSetContentDecoderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), kContentDecoder, Ref(a.words[0]));
       return 0;
     },
     nullptr},
};
constexpr auto kEntries = MethodEntries(kMethods, kTextPartDecoderFirst);

}  // namespace

std::span<const SystemMethod> TextPartDecoderOperations() { return kEntries; }
void InstallTextPartDecoderRoutines() { InstallMethods(kMethods, kTextPartDecoderFirst); }
