#include "Communications/Terminal/TTYTerminal.h"
#include "Communications/Terminal/TTYTerminalField.h"

#include <algorithm>

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TTYTerminal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The code words of the terminal's routines: 24990 to 24999 of the
// system's index space.
constexpr CodeWord kTTYTerminalFirst = SystemCode(24990);

void SetStream(RAMReference self, RAMReference stream) {
  WriteReferenceField(self, _TTYTerminal_stream_fixedOffset_, stream);
}
RAMReference Stream(RAMReference self) { return ReadReferenceField(self, _TTYTerminal_stream_fixedOffset_); }
void SetClosingException(RAMReference self, RAMReference exception) {
  WriteReferenceField(self, _TTYTerminal_closingException_fixedOffset_, exception);
}
void SetClosed(RAMReference self, bool closed) {
  WriteBitField(self, _TTYTerminal_closed_fixedOffset_, closed ? 1 : 0);
}
void SetClientTerminal(RAMReference client, RAMReference terminal) {
  ObjectMethod(client.Value(), operation_SetTerminal, Arguments(terminal.Value()));
}

}  // namespace

bool TTYTerminal_Closed(RAMReference self) { return ReadBitField(self, _TTYTerminal_closed_fixedOffset_) != 0; }

void TTYTerminal_OpenTerminal(RAMReference self, RAMReference stream, RAMReference client) {
  SetStream(self, stream);
  SetClosingException(self, nilObject);
  SetClosed(self, false);
  SetClientTerminal(client, self);
  uint8_t buffer[kTerminalReadSize];
  while (!TTYTerminal_Closed(self)) {
    const uint32_t pending = uint32_t(ObjectMethod(stream.Value(), operation_CountReadPending)) & 0xFFFF;
    if (pending > 0) {
      const uint32_t count = uint32_t(ObjectMethod(
          stream.Value(), operation_Read, Arguments(HostWord(buffer), std::min(pending, kTerminalReadSize))));
      ObjectMethod(client.Value(), operation_HandleTerminalBytes, Arguments(HostWord(buffer), count));
    }
    RunNext();
  }
  const RAMReference closing = ReadReferenceField(self, _TTYTerminal_closingException_fixedOffset_);
  SetStream(self, nilObject);
  SetClosed(self, false);
  SetClientTerminal(client, nilObject);
  if (!closing.IsNil()) Fail(closing);
}

void TTYTerminal_SendTerminalBytes(RAMReference self, const uint8_t* bytes, uint32_t count) {
  const RAMReference stream = Stream(self);
  const RAMReference aborted = CatchException(iServerAborted, [&] {
    ObjectMethod(stream.Value(), operation_Write, Arguments(HostWord(bytes), count));
  });
  if (aborted.IsNil()) return;
  SetClosingException(self, iServerAborted);
  TTYTerminal_CloseTerminal(self);
}

void TTYTerminal_CloseTerminal(RAMReference self) { SetClosed(self, true); }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TTYTerminal_OpenTerminal(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "TTYTerminal_OpenTerminal"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TTYTerminal_SendTerminalBytes(Ref(s), reinterpret_cast<const uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     },
     "TTYTerminal_SendTerminalBytes"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TTYTerminal_CloseTerminal(Ref(s));
       return 0;
     },
     "TTYTerminal_CloseTerminal"},
};

}  // namespace

void InstallTTYTerminalRoutines() {
  InstallNamedRoutines(kRoutines, kTTYTerminalFirst);
  InstallTTYTerminalFieldRoutines();
}
