#include "Communications/MailFramework/MIMEPartStream.h"

#include <string>

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

namespace f = mime_part_stream_fields;

bool Bit(RAMReference self, uint32_t bit) { return ReadBitField(self, f::kFlags, bit) != 0; }
void SetBit(RAMReference self, uint32_t bit, bool value) { WriteBitField(self, f::kFlags, bit, value ? 1 : 0); }

// The next byte of the body, false at its end.
bool ReadOne(RAMReference target, uint8_t& byte) {
  if (target.IsNil()) return false;
  return uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(&byte), 1u))) == 1;
}

// "\r\n--" boundary "\r\n", or with "--" before the final CR LF; when
// the data ended the line, without the final CR LF.
bool IsDivider(const uint8_t* bytes, uint32_t count, const std::u16string& boundary, bool terminated, bool& last) {
  const size_t ending = terminated ? 2 : 0;
  const size_t plain = 4 + boundary.size() + ending;
  if (count != plain && count != plain + 2) return false;
  if (bytes[0] != '\r' || bytes[1] != '\n' || bytes[2] != '-' || bytes[3] != '-') return false;
  for (size_t i = 0; i < boundary.size(); ++i)
    if (bytes[4 + i] != boundary[i]) return false;
  last = count == plain + 2;
  if (last && (bytes[4 + boundary.size()] != '-' || bytes[5 + boundary.size()] != '-')) return false;
  return !terminated || (bytes[count - 2] == '\r' && bytes[count - 1] == '\n');
}

}  // namespace

uint32_t MIMEPartStream_DoSeekReader(RAMReference self, uint32_t position) {
  WriteWordField(self, reader_fields::kLowPosition, position);
  if (Bit(self, f::kMessageDoneBit)) return kReaderEndOfData;
  // Room for the 237 gathered bytes and the two a remembered CR may add.
  uint8_t buffer[kMIMEPartGatherBytes + 2];
  uint32_t count = 0;
  // The leading CR LF: at position 0 not data, otherwise the line break
  // held back at the end of the previous fill.
  bool leading = position == 0 || Bit(self, f::kSawCRLFBit);
  bool leadingIsData = leading && position != 0;
  if (leading) {
    buffer[0] = '\r';
    buffer[1] = '\n';
    count = 2;
  }
  bool sawCR = Bit(self, f::kSawCRBit);
  bool lineComplete = false;
  const RAMReference target = ReadReferenceField(self, reader_fields::kTarget);
  uint8_t byte;
  bool dataEnded = false;
  while (count < kMIMEPartGatherBytes) {
    if (!ReadOne(target, byte)) {
      dataEnded = true;
      // A CR the body ends with is data.
      if (sawCR) buffer[count++] = '\r';
      sawCR = false;
      break;
    }
    bool storedCRLF = false;
    if (sawCR) {
      buffer[count++] = '\r';
      if (byte == '\n') {
        buffer[count++] = '\n';
        sawCR = false;
        storedCRLF = true;
      } else if (byte != '\r') {
        buffer[count++] = byte;
        sawCR = false;
      }
    } else if (byte == '\r') {
      sawCR = true;
    } else {
      buffer[count++] = byte;
    }
    if (!storedCRLF) continue;
    const uint32_t before = count - 2;
    const uint32_t dataBefore = leading && !leadingIsData ? before - 2 : before;
    if (dataBefore > 0) {
      lineComplete = true;
      break;
    }
    // The first data of this fill is a line break: it leads the line that
    // follows.
    buffer[0] = '\r';
    buffer[1] = '\n';
    count = 2;
    leading = leadingIsData = true;
  }
  SetBit(self, f::kSawCRBit, sawCR);
  SetBit(self, f::kSawCRLFBit, lineComplete);
  const uint32_t first = leading && !leadingIsData ? 2 : 0;
  if (count == first) {
    SetBit(self, f::kMessageDoneBit, true);
    return kReaderEndOfData;
  }
  // A divider ends its line, or is the last line of the data: the CR LF
  // after a nested part's closing divider belongs to the enclosing one.
  if (lineComplete || (dataEnded && leading)) {
    bool last = false;
    if (IsDivider(buffer, count, CharactersOf(ReadReferenceField(self, f::kMIMEBoundary)), lineComplete, last)) {
      SetBit(self, f::kMessageDoneBit, true);
      if (last) SetBit(self, f::kLastDividerFoundBit, true);
      return kReaderEndOfData;
    }
  }
  if (lineComplete) count -= 2;  // the next fill starts with this line break
  Reader_SetWindow(self, position, buffer + first, count - first);
  return kReaderFilled;
}

void MIMEPartStream_SetBoundary(RAMReference self, RAMReference boundary) {
  const RAMReference old = ReadReferenceField(self, f::kMIMEBoundary);
  WriteReferenceField(self, f::kMIMEBoundary, boundary.IsNil() ? RAMReference() : NewTextOf(CharactersOf(boundary)));
  if (!old.IsNil()) Intrinsic(kDestroyIntrinsic, old.Value());
}

bool MIMEPartStream_LastDividerFound(RAMReference self) { return Bit(self, f::kLastDividerFoundBit); }
bool MIMEPartStream_MessageDone(RAMReference self) { return Bit(self, f::kMessageDoneBit); }

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MIMEPartStream_DoSeekReader(Ref(s), W(a.words[0])); },
     "MIMEPartStream_DoSeekReader"},
    {kMIMEBoundaryOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), f::kMIMEBoundary).Value(); },
     nullptr},
    {kSetMIMEBoundaryOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), f::kMIMEBoundary, Ref(a.words[0]));
       return 0;
     },
     nullptr},
    {kLastDividerFoundOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MIMEPartStream_LastDividerFound(Ref(s)); }, nullptr},
    {kSetLastDividerFoundOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetBit(Ref(s), f::kLastDividerFoundBit, W(a.words[0]) != 0);
       return 0;
     },
     nullptr},
};
constexpr auto kEntries = MethodEntries(kMethods, kMIMEPartStreamFirst);

}  // namespace

std::span<const SystemMethod> MIMEPartStreamOperations() { return kEntries; }
void InstallMIMEPartStreamRoutines() { InstallMethods(kMethods, kMIMEPartStreamFirst); }
