/*
 * Picks an encoding for Japanese mail text that names none, then lets the inherited transcoding
 * decoder do the real decoding. The encoding field drives everything: while it is 0 the seek
 * routine delivers plain bytes itself, and once a guess is stored each later seek goes straight to
 * the inherited routine. Bytes read but not yet delivered wait in the read buffer, counted by the
 * left-over field. MakeJapaneseMailObjects has to run before an inverting encoder is asked for,
 * because that routine copies the encoders it creates. The tables at the end bind the three
 * routines to code slots and operations.
 */
#include "Locales/Japan/JISAutoDetectDecoder.h"

#include <cstring>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/SingleByteCharacterSets.h"
#include "Communications/MailFramework/TextPartDecoder.h"
#include "Communications/MailFramework/TranscodingCharacterSet.h"
#include "Communications/Streams/Reader.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iISO2022JPEncoder;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iShiftJISEncoder;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackedFormatEUCEncoder;

namespace d = transcoding_decoder_fields;

namespace {

constexpr const char* kSource = "Locales/Japan/JISAutoDetectDecoder";
constexpr uint8_t kESC = 0x1B;
constexpr uint32_t kPlainPiece = 120;

// Does nothing outside simulator builds, so code after a check cannot count on the condition
// having been enforced.
void Check(bool holds, uint32_t line, const char* text) {
  if constexpr (kSimulatorBuild) {
    if (!holds) ReportFailedCheck(kSource, line, text);
  }
}

// 0x8E is left out because it also introduces half-width katakana in packed EUC; the detector
// judges it by the byte that follows.
bool IsShiftJISOnlyLead(uint8_t c) { return (c >= 0x81 && c <= 0x8D) || (c >= 0x8F && c <= 0x9F); }

}  // namespace

// Scans until one byte or pair fits a single encoding. kAmbiguous does not stop the scan and gives
// the same result as kUndecided, packed EUC; so does input that ends in the middle of a sequence.
uint32_t DetectJapaneseEncoding(const uint8_t* b, uint32_t n) {
  enum State { kUndecided, kAmbiguous, kFinal } state = kUndecided;
  uint32_t found = kPackedEUCJISEncoding;
  auto decide = [&](uint32_t encoding) {
    found = encoding;
    state = kFinal;
  };
  for (uint32_t i = 0; i < n && state != kFinal;) {
    uint8_t c = b[i++];
    if (c == kESC) {
      if (i >= n) break;
      if (b[i] == 0x4B) {
        decide(kISO2022JPEncoding);
      } else if (b[i] == 0x24) {
        // ESC $ B and ESC $ @ switch to two-byte JIS. With another final byte the whole sequence
        // is skipped and the scan goes on.
        if (i + 1 >= n) break;
        if (b[i + 1] == 0x42 || b[i + 1] == 0x40) decide(kISO2022JPEncoding);
        i += 2;
      } else {
        // Skips only the byte after ESC: in ESC ( B the parenthesis is passed over here and the B
        // is then read as a plain byte.
        ++i;
      }
    } else if (c < 0x81 || c == 0xA0 || c == 0xFF) {
      // plain bytes, and the two no encoding decides by
    } else if (IsShiftJISOnlyLead(c)) {
      decide(kShiftJISEncoding);
    } else if (c == 0x8E) {
      if (i >= n) break;
      uint8_t d = b[i++];
      if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xA0) || (d >= 0xE0 && d <= 0xFC)) {
        decide(kShiftJISEncoding);
      } else if (d >= 0xA1 && d <= 0xDF) {
        // 0x8E 0xB1, for example, is a katakana in packed EUC but also a valid Shift-JIS pair, so
        // it settles nothing.
        state = kAmbiguous;
      }
    } else if (c >= 0xA1 && c <= 0xDF) {
      // In Shift-JIS this byte is a whole half-width katakana, in packed EUC the first of two. A
      // second byte below 0xA0 cannot finish an EUC pair, so 0xB1 0x20 means Shift-JIS.
      if (i >= n) break;
      uint8_t d = b[i++];
      if (d >= 0xF0 && d <= 0xFE) {
        decide(kPackedEUCJISEncoding);
      } else if (d >= 0xA1 && d <= 0xDF) {
        state = kAmbiguous;
      } else if (d < 0xA0) {
        decide(kShiftJISEncoding);
      } else if (d >= 0xE0 && d <= 0xEF) {
        // The second byte may end an EUC pair or start a Shift-JIS one. The loop below looks at
        // single bytes, not pairs: 0xA4 0xE0 0x82 decides for Shift-JIS at 0x82. A byte below 0x40
        // is left for the outer loop.
        state = kAmbiguous;
        // Read on while the bytes are 0x40 or above and nothing decides.
        while (i < n && b[i] >= 0x40 && state != kFinal) {
          uint8_t e = b[i++];
          if (IsShiftJISOnlyLead(e)) decide(kShiftJISEncoding);
          else if (e == 0xFD || e == 0xFE) decide(kPackedEUCJISEncoding);
        }
      }
    } else if (c >= 0xF0 && c <= 0xFE) {
      decide(kPackedEUCJISEncoding);
    } else if (c >= 0xE0 && c <= 0xEF) {
      // Both encodings use this range as a first byte, so only the second can tell them apart:
      // 0x40 to 0xA0 without 0x7F is Shift-JIS, 0xFD and 0xFE are EUC.
      if (i >= n) break;
      uint8_t d = b[i++];
      if ((d >= 0x40 && d <= 0x7E) || (d >= 0x80 && d <= 0xA0)) {
        decide(kShiftJISEncoding);
      } else if (d == 0xFD || d == 0xFE) {
        decide(kPackedEUCJISEncoding);
      } else if (d >= 0xA1 && d <= 0xFC) {
        state = kAmbiguous;
      }
    }
  }
  return state == kFinal ? found : kPackedEUCJISEncoding;
}

uint32_t JISAutoDetectDecoder_DoSeekReader(RAMReference self, uint32_t position) {
  // A nonzero encoding means the guess was already made, and it is not reconsidered.
  if (ReadWordField(self, d::kEncoding) != 0) return TranscodingDecoder_DoSeekReader(self, position);
  Check(position == ReadWordField(self, reader_fields::kHighPosition), __LINE__, "pos == HighPosition(self)");
  Check(position == ReadWordField(self, reader_fields::kCurrentPosition), __LINE__, "pos == CurrentPosition(self)");
  WriteWordField(self, reader_fields::kLowPosition, position);
  const RAMReference buffer = ReadReferenceField(self, d::kReadBuffer);
  uint8_t bytes[kTranscodingReadBytes];
  // Bytes held over from the previous call come first, capped to the local array; the read after
  // them fills only the space that remains.
  uint32_t have = buffer.IsNil() ? 0 : std::min(ReadWordField(self, d::kLeftOver), kTranscodingReadBytes);
  if (have != 0) Board::ReadBytes(Object_PeekExtra(buffer), bytes, have);
  have += TextPartDecoder_ReadTarget(self, bytes + have, kTranscodingReadBytes - have);
  if (have == 0) {
    WriteWordField(self, d::kLeftOver, 0);
    return kReaderEndOfData;
  }
  char16_t characters[kPlainPiece];
  uint32_t plain = 0;
  // The limit of kPlainPiece keeps the copy inside the characters array; further plain bytes wait
  // for the next call.
  while (plain < have && plain < kPlainPiece && bytes[plain] <= 0x80 && bytes[plain] != kESC) {
    characters[plain] = bytes[plain];
    ++plain;
  }
  // Everything after the plain run is kept. Of ten bytes with ESC at index 4, four are delivered
  // and six stay for the next call.
  const uint32_t kept = buffer.IsNil() ? 0 : have - plain;
  WriteWordField(self, d::kLeftOver, kept);
  if (kept != 0 && !buffer.IsNil()) {
    Board::WriteBytes(Object_BeginModifyExtra(buffer), bytes + plain, kept);
    Object_EndModifyExtra(buffer);
  }
  if (plain != 0) return TextPartDecoder_SetCharacters(self, position, {characters, plain});
  // Reached only when the first held byte is ESC or above 0x80. Detection consumes nothing: all
  // the held bytes were written back above, before the inherited routine takes over.
  WriteWordField(self, d::kEncoding, DetectJapaneseEncoding(bytes, have));
  return TranscodingDecoder_DoSeekReader(self, position);
}

RAMReference JISAutoDetectDecoder_InvertingEncoder(RAMReference self, RAMReference near) {
  RAMReference prototype;
  switch (ReadWordField(self, d::kEncoding)) {
    case kISO2022JPEncoding:
      prototype = iISO2022JPEncoder;
      break;
    // 0 means that nothing has been detected yet.
    case 0:
    case kShiftJISEncoding:
      prototype = iShiftJISEncoder;
      break;
    case kPackedEUCJISEncoding:
      prototype = iPackedFormatEUCEncoder;
      break;
    default:
      if constexpr (kSimulatorBuild)
        ReportComplaint(kSource, __LINE__, "%s", "unknown encoding in JISAutoDetectDecoder_InvertingEncoder");
      return NewObjectNear(kASCIIEncoderClass, near);
  }
  // Callers get a copy, so changing it leaves the shared encoder as it was.
  return Object_CopyNear(prototype, near);
}

bool JISAutoDetectDecoder_CanDecodePart(RAMReference, RAMReference label) {
  // An unlabelled part is accepted; otherwise it must be text without a charset parameter.
  if (label.IsNil() || LabelType(label).empty()) return true;
  if (!SameToken(LabelType(label), "text")) return false;
  const RAMReference charset = ContentTypeLabel_ContentParameterValue(label, "charset");
  if (charset.IsNil()) return true;
  // Only the presence of the parameter matters, so its value is destroyed at once.
  Intrinsic(kDestroyIntrinsic, charset.Value());
  return false;
}

// ---- The package's part encoders and decoders -----------------------------------------------

namespace {

// One detector, two rounds of three charset decoders and a final detector: 1 + 2 * 3 + 1 = 8. The
// count must follow MakeJapaneseMailObjects, which fills the array without a bounds check.
constexpr uint32_t kDecoderCount = 8;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gDecoders[kDecoderCount];

struct Charset {
  uint32_t encoding;
  const char16_t* name;
};
constexpr Charset kCharsets[] = {
    {kISO2022JPEncoding, u"ISO-2022-JP"},
    {kShiftJISEncoding, u"Shift_JIS"},
    {kPackedEUCJISEncoding, u"Extended_UNIX_Code_Packed_format_for_Japanese"},
};

RAMReference Name(const char16_t* name) {
  return NewTextFromCharacters(name, uint32_t(std::char_traits<char16_t>::length(name)));
}

RAMReference NewEncoder(const Charset& c) {
  namespace e = transcoding_encoder_fields;
  RAMReference encoder = Object_NewTransient(kTranscodingEncoderClass, 0);
  WriteWordField(encoder, e::kEncoding, c.encoding);
  WriteReferenceField(encoder, e::kCharacterSetName, Name(c.name));
  WriteWordField(encoder, e::kEncoderPrecedence, 0x20000000);
  return encoder;
}

// A null name leaves the character set field as the new object has it.
RAMReference NewDecoder(ClassNumber kind, uint32_t encoding, const char16_t* name, RAMReference inverting,
                        uint32_t precedence) {
  RAMReference decoder = Object_NewTransient(kind, 0);
  WriteWordField(decoder, d::kEncoding, encoding);
  if (name != nullptr) WriteReferenceField(decoder, d::kCharacterSetName, Name(name));
  WriteReferenceField(decoder, d::kInvertingEncoder, inverting);
  WriteWordField(decoder, d::kDecoderPrecedence, precedence);
  return decoder;
}

}  // namespace

// The encoders come first because the charset decoders store references to them; encoders[i] must
// match kCharsets[i]. Both rounds make separate decoders that share these encoders. The detectors
// get encoding 0, which makes them start by detecting.
void MakeJapaneseMailObjects() {
  iISO2022JPEncoder = NewEncoder(kCharsets[0]);
  iShiftJISEncoder = NewEncoder(kCharsets[1]);
  iPackedFormatEUCEncoder = NewEncoder(kCharsets[2]);
  const RAMReference encoders[] = {iISO2022JPEncoder, iShiftJISEncoder, iPackedFormatEUCEncoder};
  uint32_t n = 0;
  gDecoders[n++] = NewDecoder(kJISAutoDetectDecoderClass, 0, nullptr, nilObject, 0);
  for (int round = 0; round < 2; ++round)
    for (uint32_t i = 0; i < 3; ++i)
      gDecoders[n++] = NewDecoder(kTranscodingDecoderClass, kCharsets[i].encoding, kCharsets[i].name, encoders[i], 0);
  gDecoders[n++] = NewDecoder(kJISAutoDetectDecoderClass, 0, nullptr, nilObject, 0xC0000000);
}

std::span<const RAMReference> JapaneseMailDecoders() { return gDecoders; }

// The decoder span keeps its eight entries afterwards, all nil.
void ForgetJapaneseMailObjects() {
  iISO2022JPEncoder = iShiftJISEncoder = iPackedFormatEUCEncoder = nilObject;
  for (RAMReference& decoder : gDecoders) decoder = nilObject;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// The slot number ties a routine to its name and its operation, so the three tables below must
// agree on it.
constexpr CodeWord Code(uint32_t slot) { return JapaneseCode(kJISAutoDetectDecoderModule, slot); }

const native_routine_table::Routine kRoutines[] = {
    {Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JISAutoDetectDecoder_InvertingEncoder(Ref(s), Ref(a.words[0])).Value();
     }},
    {Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JISAutoDetectDecoder_DoSeekReader(Ref(s), W(a.words[0])); }},
    {Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JISAutoDetectDecoder_CanDecodePart(Ref(s), Ref(a.words[0]));
     }},
};
const native_routine_table::RoutineName kRoutineNames[] = {
    {"JISAutoDetectDecoder_InvertingEncoder", Code(0)},
    {"JISAutoDetectDecoder_DoSeekReader", Code(1)},
    {"JISAutoDetectDecoder_CanDecodePart", Code(2)},
};
// In the order of the class's operation slots.
const SystemMethod kOperations[] = {
    {kInvertingEncoderOperation.Value(), kNativeMethodKind, Code(0)},
    {kDoSeekReaderOperation.Value(), kNativeMethodKind, Code(1)},
    {kCanDecodePartOperation.Value(), kNativeMethodKind, Code(2)},
};

}  // namespace

std::span<const SystemMethod> JISAutoDetectDecoderOperations() { return kOperations; }

void InstallJISAutoDetectDecoderRoutines() {
  native_routine_table::RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
