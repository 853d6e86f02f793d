/*
 * Turns base64 text pulled from a target stream into windows of bytes for a Reader. The refill is
 * reached through the code word registered at install; it reads characters one by one, packs their
 * six-bit values into a local buffer and hands that to Reader_SetWindow. What the decoder itself
 * carries from one refill to the next is the padding bit; a partly read group is not carried over.
 */
#include "Communications/Streams/Base64Decoder.h"

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/TransferEncodingTables.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kPaddingOffset = TAVEL_FIELD_BYTE(_Base64Decoder_sawPaddingCharacter_fixedOffset_);
constexpr uint32_t kPaddingBit = 7 - TAVEL_FIELD_BIT(_Base64Decoder_sawPaddingCharacter_fixedOffset_);
static_assert(kPaddingOffset == 4 * reader_fields::kFixedWords && kPaddingBit == 7);

}  // namespace

bool Base64Decoder_SawPaddingCharacter(RAMReference self) { return ReadBitField(self, kPaddingOffset, kPaddingBit) != 0; }

uint32_t Base64Decoder_DoSeekReader(RAMReference self, uint32_t position) {
  if (Base64Decoder_SawPaddingCharacter(self)) return kReaderEndOfData;
  // The target is not moved to this position: decoding goes on from wherever the target stands,
  // and the position just labels the window.
  WriteWordField(self, reader_fields::kLowPosition, position);
  const RAMReference target = ReadReferenceField(self, reader_fields::kTarget);
  uint8_t decoded[kReaderBufferBytes];
  uint32_t count = 0;
  uint32_t inGroup = 0;  // characters of the current group of four
  uint32_t bits = 0;
  while (count < kReaderBufferBytes) {
    uint8_t c = 0;
    if (uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(&c), 1u))) == 0) {
      if (inGroup != 0 && kSimulatorBuild) DebugWarning("base64 data terminated in the middle of a 24-bit group");
      break;
    }
    if (c < 0x20 || c > 0x7E) continue;
    // Bytes decoded before the "=" are still delivered by this refill, and the next one reports
    // the end. For "TQ==" that is the single byte 77, and the second "=" stays unread in the
    // target.
    if (c == '=') {
      WriteBitField(self, kPaddingOffset, kPaddingBit, 1);
      break;
    }
    const int value = transfer_encoding::kBase64Values[c];
    if (value < 0) {
      if constexpr (kSimulatorBuild) DebugWarning("ignoring illegal base64 character '%c'", c);
      continue;
    }
    // Bits of earlier characters pile up above the low byte, and the casts below drop them. "TWFu"
    // has the values 19, 22, 5 and 46: 19 * 64 + 22 is 1238, and 1238 >> 4 gives 77; the next two
    // bytes come out as 97 and 110.
    bits = bits << 6 | uint32_t(value);
    // The second character completes byte 1, the third byte 2, the fourth byte 3.
    if (inGroup == 1) decoded[count++] = uint8_t(bits >> 4);
    if (inGroup == 2) decoded[count++] = uint8_t(bits >> 2);
    if (inGroup == 3) decoded[count++] = uint8_t(bits);
    inGroup = (inGroup + 1) % 4;
  }
  if (count == 0) return kReaderEndOfData;
  Reader_SetWindow(self, position, decoded, count);
  return kReaderFilled;
}

namespace {

using namespace native_routine_table;
using stream_code_words::kBase64DecoderFirst;

const Routine kRoutines[] = {
    {kBase64DecoderFirst,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Base64Decoder_DoSeekReader(Ref(s), W(a.words[0])); }},
};
const RoutineName kRoutineNames[] = {{"Base64Decoder_DoSeekReader", kBase64DecoderFirst}};
constexpr SystemMethod kOperations[] = {{kDoSeekReaderOperation.Value(), kNativeMethodKind, kBase64DecoderFirst}};

}  // namespace

std::span<const SystemMethod> Base64DecoderOperations() { return kOperations; }

void InstallBase64DecoderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
