#include "Communications/Streams/StreamForwarding.h"

#include "Communications/Streams/StreamCodeWords.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Communications/Streams/StreamCodeWords.h"

RAMReference StreamForward_Target(RAMReference self) { return ReadReferenceField(self, 0); }

uint32_t StreamForward_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  const RAMReference target = StreamForward_Target(self);
  if (target.IsNil()) return count;
  return uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(bytes), count)));
}

void StreamForward_Write(RAMReference self, const uint8_t* bytes, uint32_t count) {
  const RAMReference target = StreamForward_Target(self);
  if (!target.IsNil()) ObjectMethod(target.Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
}

void StreamForward_Open(RAMReference self, uint32_t parameter, bool truncate) {
  const RAMReference target = StreamForward_Target(self);
  if (!target.IsNil()) ObjectMethod(target.Value(), kStreamOpenOperation, Arguments(parameter, truncate ? 1u : 0u));
}

uint32_t StreamForward_CountReadPending(RAMReference self) {
  const RAMReference target = StreamForward_Target(self);
  return target.IsNil() ? 0 : uint32_t(ObjectMethod(target.Value(), kCountReadPendingOperation));
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

constexpr CodeWord kCountReadPendingCode = stream_code_words::kStreamMixinFirst;

const Routine kRoutines[] = {
    {kCountReadPendingCode,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StreamForward_CountReadPending(Ref(s)); }},
};

// The typed reads and writes and Flush keep the code words they had when
// the position stream declared them.
const RoutineName kRoutineNames[] = {
    {"Stream_CountReadPending", kCountReadPendingCode},
    {"Stream_Flush", PositionStreamCode(kStreamFlushSlot)},
    {"Stream_ReadBytes", StreamCode(kStreamReadBytesSlot)},
    {"Stream_ReadWord", StreamCode(kStreamReadWordSlot)},
    {"Stream_ReadHalfword", StreamCode(kStreamReadHalfwordSlot)},
    {"Stream_ReadByte", StreamCode(kStreamReadByteSlot)},
    {"Stream_SkipBytes", StreamCode(kStreamSkipBytesSlot)},
    {"Stream_ReadTextAsUnicode", StreamCode(kStreamReadTextAsUnicodeSlot)},
    {"Stream_WriteWord", StreamWriteCode(kStreamWriteWordSlot)},
    {"Stream_WriteHalfword", StreamWriteCode(kStreamWriteHalfwordSlot)},
    {"Stream_WriteByte", StreamWriteCode(kStreamWriteByteSlot)},
    {"Stream_WriteTextAsUnicode", StreamWriteCode(kStreamWriteTextAsUnicodeSlot)},
};

}  // namespace

void InstallStreamMixinRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
