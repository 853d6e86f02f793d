/*
 * Puts a time limit on each read from the target stream by arming a timer around the call. The
 * timer's work runs apart from the read and reaches it only by failing the waiting actor, so the
 * read ends with an exception and not with a short count. One timer, made at initialization,
 * serves every read of a stream and is stopped before the read returns or raises.
 */
#include "Communications/DesktopLink/ZOZuriTimeoutStream.h"

#include "Communications/DesktopLink/DesktopLinkCodeWords.h"
#include "Communications/DesktopLink/ZOZuriCrcStream.h"
#include "Communications/Streams/EscapedStream.h"
#include "Communications/Streams/StreamForwarding.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

using namespace zozuri_timeout_stream_fields;
using desktop_link_code_words::kZOZuriTimeoutStreamFirst;

RAMReference NewZOZuriTimeoutStream(RAMReference target) {
  const RAMReference stream = Object_NewTransient(kZOZuriTimeoutStreamClass, 0);
  // The target is written only after creation, so Init cannot use it; a Read while it is nil
  // raises iServerAborted.
  WriteReferenceField(stream, hardware_stream_fields::kTarget, target);
  return stream;
}

void ZOZuriTimeoutStream_Init(RAMReference self) {
  InheritedObjectMethod(kZOZuriTimeoutStreamClass, self.Value(), kInitOperation);
  WriteReferenceField(self, kTimer, Object_NewNear(kTimerClass, self, 0));
}

void ZOZuriTimeoutStream_TimedOut(RAMReference actor) {
  if (!actor.IsNil() && Object_Implements(actor, kZOZuriListenerActorClass)) Actor_FailSoon(actor, iZOZuriReadTimeout);
}

// The limit covers one call, not a whole transfer: three reads of 50 seconds each all succeed,
// though together they take 150 seconds.
uint32_t ZOZuriTimeoutStream_Read(RAMReference self, uint8_t* bytes, uint32_t count) {
  const RAMReference timer = ReadReferenceField(self, kTimer);
  const RAMReference target = StreamForward_Target(self);
  // Tested before the timer is armed, so that this failure leaves no timer running.
  if (target.IsNil()) Fail(iServerAborted);
  // Run soon rather than at interrupt level: failing an actor is work for
  // actor level.
  Timer_RunSoonIn(timer, kZOZuriReadTimeoutMilliseconds, false, TransitionVector{kZOZuriTimeoutStreamFirst + 2, 0},
                  currentActor.Value());
  uint32_t result = 0;
  // Holds back a failure of the read until the timer is stopped. A timer left running could later
  // fail the actor in the middle of unrelated work.
  const RAMReference failure = Try([&] {
    result = uint32_t(ObjectMethod(target.Value(), kStreamReadOperation, Arguments(HostWord(bytes), count)));
  });
  Timer_StopTimer(timer);
  if (!failure.IsNil()) Fail(failure);
  return result;
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {kZOZuriTimeoutStreamFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ZOZuriTimeoutStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {kZOZuriTimeoutStreamFirst + 1,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriTimeoutStream_Init(Ref(s)), 0; }},
    // The timer's work, called with its parameter (the reading actor) as
    // the receiver.
    {kZOZuriTimeoutStreamFirst + 2,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ZOZuriTimeoutStream_TimedOut(Ref(s)), 0; }},
};
// Offset 2 is in neither this table nor the operations below: the timer reaches it by its number
// through the transition vector.
const RoutineName kRoutineNames[] = {
    {"ZOZuriTimeoutStream_Read", kZOZuriTimeoutStreamFirst + 0},
    {"ZOZuriTimeoutStream_Init", kZOZuriTimeoutStreamFirst + 1},
};
constexpr SystemMethod kOperations[] = {
    {kStreamReadOperation.Value(), kNativeMethodKind, kZOZuriTimeoutStreamFirst + 0},
    {kInitOperation.Value(), kNativeMethodKind, kZOZuriTimeoutStreamFirst + 1},
};

}  // namespace

std::span<const SystemMethod> ZOZuriTimeoutStreamOperations() { return kOperations; }

void InstallZOZuriTimeoutStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterLineSettingsForwarding("ZOZuriTimeoutStream");
}
