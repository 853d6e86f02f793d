/*
 * Encodes the bytes a writer holds for the encoded words of a header, gathering them into chunks
 * that go to the target as they fill. Each byte is classed on its own and no partial result is
 * carried from one call to the next, which is why draining and flushing can share one routine.
 */
#include "Communications/Streams/RFC1522QEncoder.h"

#include <string>
#include <vector>

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/TransferEncodingTables.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kRestrictOffset = TAVEL_FIELD_BYTE(_RFC1522QEncoder_restrictLiterals_fixedOffset_);
// The bit number is turned round, so the generated bit 0 becomes 7. The assertion below also holds
// the flag to the first word after Writer's fields.
constexpr uint32_t kRestrictBit = 7 - TAVEL_FIELD_BIT(_RFC1522QEncoder_restrictLiterals_fixedOffset_);
static_assert(kRestrictOffset == 4 * writer_fields::kFixedWords && kRestrictBit == 7);

enum class QClass : uint8_t { kEncoded, kLiteral, kLiteralUnlessRestricted };

constexpr QClass ClassOf(uint8_t b) {
  // Tested first, because "=", "?" and "_" are printable and would otherwise end up in the last
  // class, literal unless restricted.
  if (b < 0x20 || b >= 0x7F || b == '=' || b == '?' || b == '_') return QClass::kEncoded;
  if (b == ' ' || b == '!' || b == '*' || b == '+' || b == '-' || b == '/' || (b >= '0' && b <= '9') ||
      (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
    return QClass::kLiteral;
  return QClass::kLiteralUnlessRestricted;
}

void WriteChunk(RAMReference target, const std::string& chunk) {
  // With no bytes held the chunk stays empty, and the target gets no Write at all.
  if (!chunk.empty())
    ObjectMethod(target.Value(), kStreamWriteOperation, Arguments(HostWord(chunk.data()), uint32_t(chunk.size())));
}

}  // namespace

void RFC1522QEncoder_SetRestrictLiterals(RAMReference self, bool restrict) {
  WriteBitField(self, kRestrictOffset, kRestrictBit, restrict);
}

void RFC1522QEncoder_Encode(RAMReference self) {
  const bool restrict = ReadBitField(self, kRestrictOffset, kRestrictBit) != 0;
  const RAMReference target = ReadReferenceField(self, writer_fields::kTarget);
  std::string chunk;
  for (uint8_t b : Writer_PendingBytes(self)) {
    const QClass c = ClassOf(b);
    if (c == QClass::kEncoded || (c == QClass::kLiteralUnlessRestricted && restrict)) {
      // An escape goes in whole: at 237 characters it fills the chunk to 240, at 238 the chunk is
      // written first.
      if (chunk.size() + 3 > kQChunkCharacters) {
        WriteChunk(target, chunk);
        chunk.clear();
      }
      chunk += '=';
      chunk += transfer_encoding::kHexDigits[b >> 4];
      chunk += transfer_encoding::kHexDigits[b & 15];
    } else {
      if (chunk.size() + 1 > kQChunkCharacters) {
        WriteChunk(target, chunk);
        chunk.clear();
      }
      // A real underscore is escaped as "=5F", so "_" in the output can only mean a space.
      chunk += b == ' ' ? '_' : char(b);
    }
  }
  WriteChunk(target, chunk);
  // Every pending byte has been handed on by now, the last chunk included, so keeping starts at
  // the current position.
  Writer_KeepFrom(self, ReadWordField(self, writer_fields::kCurrent));
}

namespace {

using namespace native_routine_table;
using stream_code_words::kRFC1522QEncoderFirst;

const Routine kRoutines[] = {
    {kRFC1522QEncoderFirst, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RFC1522QEncoder_Encode(Ref(s)), 0; }},
};
// Draining and flushing are one routine.
const RoutineName kRoutineNames[] = {
    {"RFC1522QEncoder_DoSeekWriter", kRFC1522QEncoderFirst},
    {"RFC1522QEncoder_DoFlushWriter", kRFC1522QEncoderFirst},
};
constexpr SystemMethod kOperations[] = {
    {kDoFlushWriterOperation.Value(), kNativeMethodKind, kRFC1522QEncoderFirst},
    {kDoSeekWriterOperation.Value(), kNativeMethodKind, kRFC1522QEncoderFirst},
};

}  // namespace

std::span<const SystemMethod> RFC1522QEncoderOperations() { return kOperations; }

void InstallRFC1522QEncoderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
