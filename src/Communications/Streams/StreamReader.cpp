#include "Communications/Streams/StreamReader.h"

#include <algorithm>

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/StreamForwarding.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

uint32_t StreamReader_DoSeekReader(RAMReference self, uint32_t position) {
  WriteWordField(self, reader_fields::kLowPosition, position);
  const RAMReference target = StreamForward_Target(self);
  uint8_t bytes[kReaderBufferBytes];
  uint32_t total = 0;
  uint32_t wanted = StreamCountReadPending(target);
  if (wanted == 0) {
    // Nothing is waiting: block for one byte, then take what came with it.
    if (uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(bytes), 1u))) == 0)
      return kReaderEndOfData;
    total = 1;
    wanted = StreamCountReadPending(target) + 1;
  }
  wanted = std::min(wanted, kReaderBufferBytes);
  if (wanted > total) {
    const uint32_t more = uint32_t(
        ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(bytes + total), wanted - total)));
    total += std::min(more, wanted - total);
  }
  Reader_SetWindow(self, position, bytes, total);
  return kReaderFilled;
}

namespace {

using namespace native_routine_table;

constexpr CodeWord kDoSeekReaderCode = stream_code_words::kStreamReaderFirst;

const Routine kRoutines[] = {
    {kDoSeekReaderCode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return StreamReader_DoSeekReader(Ref(s), W(a.words[0])); }},
};
const RoutineName kRoutineNames[] = {{"StreamReader_DoSeekReader", kDoSeekReaderCode}};
const SystemMethod kOperations[] = {{kDoSeekReaderOperation.Value(), kNativeMethodKind, kDoSeekReaderCode}};

}  // namespace

std::span<const SystemMethod> StreamReaderOperations() { return kOperations; }

void InstallStreamReaderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
