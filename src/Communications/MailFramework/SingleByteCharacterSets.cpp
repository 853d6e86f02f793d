/*
 * Carries text to and from one-byte character sets for two encoder and two decoder classes. The
 * encoders share their helpers and differ in the limit, 0x80 or 0x100, below which a character can
 * be sent as it is. The decoders share RefillBytes, which the seek operation calls to load the
 * text window from a given position. The method tables bind these helpers to the operations of
 * each class, and the ASCII encoder also measures line lengths to choose a transfer encoder.
 */
#include "Communications/MailFramework/SingleByteCharacterSets.h"

#include "Communications/MailFramework/CharacterSetConversion.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

void EncodeBelow(RAMReference part, RAMReference stream, char16_t limit) {
  // Declared outside the lambda so that it lasts from one run to the next: a carriage return that
  // ends one run and a line feed that begins the following one can still be seen as neighbours.
  bool afterCR = false;
  EachRunOfText(part, [&](std::u16string_view run) {
    // Each run gets a fresh buffer and is written before the next is converted, so the whole
    // encoded text is never held at once.
    character_sets::Bytes bytes;
    character_sets::AppendSingleByte(run, limit, bytes, afterCR);
    WriteToStream(stream, bytes);
  });
}

bool CanEncodeBelow(RAMReference part, char16_t limit) {
  // The kind of part is tested first, and the text is scanned only when that test passes. The
  // limit itself is excluded: U+00E9 fails at 0x80 but passes at 0x100, while U+20AC fails at
  // both.
  return TextPartEncoder_CanEncodePart(part) &&
         EveryRunOfText(part, [&](std::u16string_view run) { return character_sets::AllBelow(run, limit); });
}

uint32_t RefillBytes(RAMReference self, uint32_t position) {
  // The new start of the window is stored before the read, so it is already in place when
  // ReadTarget and SetCharacters work on the same object.
  WriteWordField(self, reader_fields::kLowPosition, position);
  uint8_t bytes[kTextWindowCharacters];
  // The read may deliver fewer bytes than the window holds; only the first n are used below.
  const uint32_t n = TextPartDecoder_ReadTarget(self, bytes, kTextWindowCharacters);
  // The bytes are unsigned, so each widens to the character of the same value: 0xE9 becomes
  // U+00E9. The ASCII decoder uses this too and does not reject bytes of 0x80 and above.
  std::u16string characters(bytes, bytes + n);
  return TextPartDecoder_SetCharacters(self, position, characters);
}

bool ASCIIDecoder_CanDecodePart(RAMReference label) {
  // A part with neither type nor subtype is taken as plain text, and its charset is not looked at.
  // If just one of the two is empty, the tests below decide.
  if (LabelType(label).empty() && LabelSubtype(label).empty()) return true;
  const std::u16string charset = LabelParameter(label, "charset");
  // The subtype does not matter here: a text part of another subtype is accepted too, as long as
  // it names US-ASCII or no charset.
  return SameToken(LabelType(label), "text") && (charset.empty() || SameToken(charset, "US-ASCII"));
}

// EncodePart and CanEncodePart must use the same limit; with a higher one in CanEncodePart,
// accepted texts would lose characters to the replacement mark.
constexpr NamedMethod kASCIIEncoderMethods[] = {
    {kContentTypeForPartOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TextPartLabel(u"US-ASCII").Value(); },
     "ASCIIEncoder_ContentTypeForPart"},
    {kEncoderPrecedenceOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kASCIIEncoderPrecedence); },
     "ASCIIEncoder_EncoderPrecedence"},
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return EncodeBelow(Ref(a.words[0]), Ref(a.words[1]), 0x80), 0; },
     "ASCIIEncoder_EncodePart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return CanEncodeBelow(Ref(a.words[0]), 0x80); },
     "ASCIIEncoder_CanEncodePart"},
    {kPreferredTransferEncoderOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ASCIIEncoder_PreferredTransferEncoder(Ref(a.words[0])).Value(); },
     "ASCIIEncoder_PreferredTransferEncoder"},
};
// This table has no entries for precedence or for the preferred transfer encoder, so those two
// operations are not answered from here.
constexpr NamedMethod kLatin1EncoderMethods[] = {
    {kContentTypeForPartOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TextPartLabel(u"ISO-8859-1").Value(); },
     "Latin1Encoder_ContentTypeForPart"},
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return EncodeBelow(Ref(a.words[0]), Ref(a.words[1]), 0x100), 0; },
     "Latin1Encoder_EncodePart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return CanEncodeBelow(Ref(a.words[0]), 0x100); },
     "Latin1Encoder_CanEncodePart"},
};
// InvertingEncoder answers a new encoder of the matching character set, created near the object
// passed in.
constexpr NamedMethod kASCIIDecoderMethods[] = {
    {kCanDecodePartOperation.Value(), [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return ASCIIDecoder_CanDecodePart(Ref(a.words[0])); },
     "ASCIIDecoder_CanDecodePart"},
    {kDecoderPrecedenceOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kASCIIDecoderPrecedence); },
     "ASCIIDecoder_DecoderPrecedence"},
    {kInvertingEncoderOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return NewObjectNear(kASCIIEncoderClass, Ref(a.words[0])).Value(); },
     "ASCIIDecoder_InvertingEncoder"},
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return RefillBytes(Ref(s), W(a.words[0])); },
     "ASCIIDecoder_DoSeekReader"},
};
constexpr NamedMethod kLatin1DecoderMethods[] = {
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return IsTextWithCharset(Ref(a.words[0]), "ISO-8859-1"); },
     "Latin1Decoder_CanDecodePart"},
    {kInvertingEncoderOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return NewObjectNear(kLatin1EncoderClass, Ref(a.words[0])).Value(); },
     "Latin1Decoder_InvertingEncoder"},
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return RefillBytes(Ref(s), W(a.words[0])); },
     "Latin1Decoder_DoSeekReader"},
};

constexpr auto kASCIIEncoderEntries = MethodEntries(kASCIIEncoderMethods, kASCIIEncoderFirst);
constexpr auto kLatin1EncoderEntries = MethodEntries(kLatin1EncoderMethods, kLatin1EncoderFirst);
constexpr auto kASCIIDecoderEntries = MethodEntries(kASCIIDecoderMethods, kASCIIDecoderFirst);
constexpr auto kLatin1DecoderEntries = MethodEntries(kLatin1DecoderMethods, kLatin1DecoderFirst);

}  // namespace

RAMReference ASCIIEncoder_PreferredTransferEncoder(RAMReference part) {
  // A carriage return ends a line as a line feed does: the encoder writes
  // CR LF for either.
  uint32_t sinceLineFeed = 0;
  // The count is kept across runs, since a line may be split between them: 50 characters at the
  // end of one run and 29 at the start of the next make a line of 79.
  const bool shortLines = EveryRunOfText(part, [&](std::u16string_view run) {
    for (char16_t c : run) {
      sinceLineFeed = c == u'\n' || c == u'\r' ? 0 : sinceLineFeed + 1;
      // A line of 78 characters still passes; the 79th ends the search at once, whatever the rest
      // of the text holds.
      if (sinceLineFeed >= kLongASCIILine) return false;
    }
    return true;
  });
  // Nil stands for no transfer encoding.
  return shortLines ? nilObject : iQuotedPrintableEncoder;
}

std::span<const SystemMethod> ASCIIEncoderOperations() { return kASCIIEncoderEntries; }
std::span<const SystemMethod> Latin1EncoderOperations() { return kLatin1EncoderEntries; }
std::span<const SystemMethod> ASCIIDecoderOperations() { return kASCIIDecoderEntries; }
std::span<const SystemMethod> Latin1DecoderOperations() { return kLatin1DecoderEntries; }

// Each table goes with the same first number as in its MethodEntries above; a mismatched pair
// would bind routines to another class's methods.
void InstallSingleByteCharacterSetRoutines() {
  InstallMethods(kASCIIEncoderMethods, kASCIIEncoderFirst);
  InstallMethods(kLatin1EncoderMethods, kLatin1EncoderFirst);
  InstallMethods(kASCIIDecoderMethods, kASCIIDecoderFirst);
  InstallMethods(kLatin1DecoderMethods, kLatin1DecoderFirst);
}
