/*
 * Drains a Writer's buffer to its target as lines of base64 text. Seek and flush both end in
 * Encode, which takes the pending bytes, sends them through WriteLine a line at a time and tells
 * the Writer from which position to keep the rest. Opening comes first, since it provides the
 * buffer in which those bytes collect. The raw bit is read again for every line, so a change to it
 * takes effect with the next line written.
 */
#include "Communications/Streams/Base64Encoder.h"

#include <algorithm>
#include <vector>

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/TransferEncodingTables.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kRawOffset = TAVEL_FIELD_BYTE(_Base64Encoder_writeRawEncoding_fixedOffset_);
constexpr uint32_t kRawBit = 7 - TAVEL_FIELD_BIT(_Base64Encoder_writeRawEncoding_fixedOffset_);
static_assert(kRawOffset == 4 * writer_fields::kFixedWords && kRawBit == 7);

// Encodes up to 57 bytes as one line and writes it to the target.
void WriteLine(RAMReference self, const uint8_t* bytes, uint32_t count) {
  using transfer_encoding::kBase64Alphabet;
  // A full line needs 57 / 3 * 4 = 76 characters and two for CR LF, 78 in all, so a longer line of
  // input needs a larger array here.
  char line[80];
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; i += 3) {
    const uint32_t left = count - i;
    // Missing bytes of the last group count as zero and are not read from the input. A lone byte
    // 77 gives the group 0x4D0000, whose first two values are 19 and 16: "TQ", then "==".
    const uint32_t group = uint32_t(bytes[i]) << 16 | (left > 1 ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (left > 2 ? bytes[i + 2] : 0);
    line[n++] = kBase64Alphabet[group >> 18 & 63];
    line[n++] = kBase64Alphabet[group >> 12 & 63];
    line[n++] = left > 1 ? kBase64Alphabet[group >> 6 & 63] : '=';
    line[n++] = left > 2 ? kBase64Alphabet[group & 63] : '=';
  }
  if (ReadBitField(self, kRawOffset, kRawBit) == 0) {
    line[n++] = '\r';
    line[n++] = '\n';
  }
  const RAMReference target = ReadReferenceField(self, writer_fields::kTarget);
  ObjectMethod(target.Value(), kStreamWriteOperation, Arguments(HostWord(line), n));
}

// Writes whole lines of the bytes held (all of them when final) and keeps
// the rest at the front of the buffer.
void Encode(RAMReference self, bool final) {
  const std::vector<uint8_t> held = Writer_PendingBytes(self);
  uint32_t at = 0;
  // With 130 bytes held, a seek writes two lines (114 bytes) and keeps 16; a flush also writes
  // those 16 as 24 characters ending in "==". Since 57 is a multiple of three, padding can come
  // from the short last line alone. With nothing held, even a flush writes nothing.
  while (held.size() - at >= kBase64LineBytes || (final && at < held.size())) {
    const uint32_t n = std::min<uint32_t>(kBase64LineBytes, uint32_t(held.size()) - at);
    WriteLine(self, held.data() + at, n);
    at += n;
  }
  // The count of bytes written is an offset into the held bytes; adding the low position turns it
  // into the stream position that the Writer expects.
  Writer_KeepFrom(self, ReadWordField(self, writer_fields::kLow) + at);
}

}  // namespace

void Base64Encoder_SetWriteRawEncoding(RAMReference self, bool raw) { WriteBitField(self, kRawOffset, kRawBit, raw); }

void Base64Encoder_DoOpenWriter(RAMReference self) {
  // A buffer that is already there is kept, whatever its size. It has to be in place before the
  // inherited open runs.
  if (ReadReferenceField(self, writer_fields::kBuffer).IsNil())
    WriteReferenceField(self, writer_fields::kBuffer,
                        Buffer_NewBufferNear(kBufferClass, self, kBase64EncoderBufferBytes));
  Writer_DoOpenWriter(self);
}

void Base64Encoder_DoSeekWriter(RAMReference self) { Encode(self, false); }

void Base64Encoder_DoFlushWriter(RAMReference self) { Encode(self, true); }

namespace {

using namespace native_routine_table;
using stream_code_words::kBase64EncoderFirst;

const Routine kRoutines[] = {
    {kBase64EncoderFirst + 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Base64Encoder_DoSeekWriter(Ref(s)), 0; }},
    {kBase64EncoderFirst + 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Base64Encoder_DoFlushWriter(Ref(s)), 0; }},
    {kBase64EncoderFirst + 2, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Base64Encoder_DoOpenWriter(Ref(s)), 0; }},
};
const RoutineName kRoutineNames[] = {
    {"Base64Encoder_DoSeekWriter", kBase64EncoderFirst + 0},
    {"Base64Encoder_DoFlushWriter", kBase64EncoderFirst + 1},
    {"Base64Encoder_DoOpenWriter", kBase64EncoderFirst + 2},
};
// The rows go by ascending operation number, not by code word; the assertion below stops the build
// if the numbers change their order.
constexpr SystemMethod kOperations[] = {
    {kDoFlushWriterOperation.Value(), kNativeMethodKind, kBase64EncoderFirst + 1},
    {kDoOpenWriterOperation.Value(), kNativeMethodKind, kBase64EncoderFirst + 2},
    {kDoSeekWriterOperation.Value(), kNativeMethodKind, kBase64EncoderFirst + 0},
};
static_assert(kDoFlushWriterOperation.Value() < kDoOpenWriterOperation.Value() &&
              kDoOpenWriterOperation.Value() < kDoSeekWriterOperation.Value());

}  // namespace

std::span<const SystemMethod> Base64EncoderOperations() { return kOperations; }

void InstallBase64EncoderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
