/*
 * Stands in for the input queue during a recording: it forwards each call to the real queue and
 * keeps a copy of the touches taken out. StartMonitoring saves the real queue in the monitor and
 * points iInputQueue at the monitor; DequeueInput and EachPendingInput then pass what they hand
 * out to Record. StopMonitoring puts the real queue back and leaves the recording on screen as a
 * journal stamp. The saved queue reference is also the on/off state: nil means not monitoring.
 */
#include "Input/InputQueueMonitor.h"

#include "Input/JournalFields.h"
#include "Input/Input.h"
#include "Input/InputJournal.h"
#include "Input/RecordedInput.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// The stamp each recording's stamp is copied from; while it has no object, a finished recording is
// discarded.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeJournalStamp;

namespace {

using journal_fields::Field;
using journal_fields::LoadReference;
using journal_fields::StoreReference;
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return ObjectMethod(receiver.Value(), operation, a);
}
RAMReference Queue(RAMReference self) { return LoadReference(self, InputQueueMonitorFields::monitoredQueueOffset); }

// A recorded copy of a touch input as it answers now, at the end of the
// record list (made near the monitor when missing).
void Record(RAMReference self, RAMReference input) {
  if (!IsTouchInput(input)) return;
  const uint32_t start = uint32_t(Send(input, kStartTimeOperation));
  // Skips touches that began at or before the start of the recording. The signed difference
  // survives a wrap of the tick count: a start at 0xFFFFFFF0 and a touch at 0x10 give 32, which is
  // recorded.
  if (int32_t(start - Board::Load32(Field(self, InputQueueMonitorFields::recordStartTimeOffset))) <= 0) return;
  RAMReference list = LoadReference(self, InputQueueMonitorFields::recordListOffset);
  // The list is made at the first recorded touch, so a recording without touches ends with a nil
  // list.
  if (!Exists(list)) {
    list = Object_NewNear(kObjectListClass, self, 0);
    StoreReference(self, InputQueueMonitorFields::recordListOffset, list);
  }
  Dot startPoint, stopPoint;
  Send(input, kStartPointOperation, Arguments(&startPoint));
  Send(input, kLatestPointOperation, Arguments(&stopPoint));
  const uint8_t optionKey = uint8_t(Send(input, kLatestOptionKeyOperation) & 0xFF) != 0 ? 1 : 0;
  // The duration runs from the start to the input's latest time: 1200 and 1300 give 100. One
  // reading of the option key serves for both ends. The semaphore stays nil here; playback sets
  // one in each copy it queues.
  RecordedInputParameters parameters{.nextInputSemaphore = nilObject,
                                     .startTime = start,
                                     .startPoint = startPoint,
                                     .startOptionKey = optionKey,
                                     .duration = uint32_t(Send(input, kInputTimeOperation)) - start,
                                     .stopPoint = stopPoint,
                                     .stopOptionKey = optionKey};
  const RAMReference recorded = Object_NewNear(kRecordedInputClass, list, ArgumentWord(&parameters));
  Send(list, kAddToOperation, Arguments(recorded.Value()));
}

// The journal stamp of the recording on the current card, or on the scene
// without one.
void PlaceJournalStamp(RAMReference self) {
  const RAMReference scene = CurrentScene();
  RAMReference target = Exists(scene) ? RAMReference(uint32_t(Send(scene, kCurrentCardOperation))) : nilObject;
  if (!Exists(target)) target = scene;
  const RAMReference list = LoadReference(self, InputQueueMonitorFields::recordListOffset);
  // The monitor lets go of the list first, since every path below destroys it.
  StoreReference(self, InputQueueMonitorFields::recordListOffset, nilObject);
  if (!Exists(target) || !Exists(iPrototypeJournalStamp)) {
    if (Exists(list)) Intrinsic(kDestroyIntrinsic, list.Value());
    return;
  }
  const RAMReference stamp = Object_CopyNear(iPrototypeJournalStamp, target);
  // The stamp gets its own copy near the target, and the monitor's list is destroyed. With no list
  // the stamp holds nil, and tapping it does nothing.
  const RAMReference copy = Exists(list) ? Object_CopyNear(list, target) : nilObject;
  if (Exists(list)) Intrinsic(kDestroyIntrinsic, list.Value());
  JournalInfo info{copy, Board::Load32(Field(self, InputQueueMonitorFields::recordStartTimeOffset))};
  // The recording is set before the stamp enters its container and is shown.
  Send(stamp, kSetJournalStampInfoOperation, Arguments(&info));
  Send(stamp, kSwitchContainerOperation, Arguments(target.Value()));
  Send(stamp, kDirtyShowOperation);
}


}  // namespace

bool InputQueueMonitor_Monitoring(RAMReference self) { return !Queue(self).IsNil(); }

void InputQueueMonitor_StartMonitoring(RAMReference self) {
  // A second start must be ignored: iInputQueue is the monitor by then, so it would save itself as
  // the queue and forward calls to itself.
  if (InputQueueMonitor_Monitoring(self)) return;
  StoreReference(self, InputQueueMonitorFields::recordListOffset, nilObject);
  Board::Store32(Field(self, InputQueueMonitorFields::recordStartTimeOffset), Now());
  // The real queue has to be saved before iInputQueue is overwritten on the next line.
  StoreReference(self, InputQueueMonitorFields::monitoredQueueOffset, Object_DirectID(iInputQueue));
  iInputQueue = self;
}

void InputQueueMonitor_StopMonitoring(RAMReference self) {
  if (!InputQueueMonitor_Monitoring(self)) return;
  // The real queue is read back before the field is cleared, and is in place again before the
  // stamp is made.
  iInputQueue = Queue(self);
  StoreReference(self, InputQueueMonitorFields::monitoredQueueOffset, nilObject);
  PlaceJournalStamp(self);
}

// Reached only while monitoring, when iInputQueue designates the monitor;
// after monitoring stopped a late call finds no queue and does nothing.
void InputQueueMonitor_QueueInput(RAMReference self, RAMReference input) {
  if (Exists(Queue(self))) Send(Queue(self), kQueueInputOperation, Arguments(input.Value()));
}

RAMReference InputQueueMonitor_DequeueInput(RAMReference self) {
  if (!Exists(Queue(self))) return nilObject;
  const RAMReference input(uint32_t(Send(Queue(self), kDequeueInputOperation)));
  // Recorded before the input is handed out, while it surely still exists; the caller may release
  // it afterwards.
  if (!input.IsNil()) Record(self, input);
  return input;
}

void InputQueueMonitor_ReleaseInput(RAMReference self, RAMReference input) {
  if (Exists(Queue(self))) Send(Queue(self), kReleaseInputOperation, Arguments(input.Value()));
}

uint32_t InputQueueMonitor_EachPendingInput(RAMReference self, PendingInputFunction function, void* parameters) {
  if (!Exists(Queue(self))) return 0;
  const RAMReference taken(
      uint32_t(Send(Queue(self), kEachPendingInputOperation, Arguments(function, parameters))));
  // The walk's answer is an input only when it is neither nil nor the marker for a declined one. A
  // walk that just looks, answering 0 throughout, records nothing.
  if (!taken.IsNil() && taken != iInputNotAppropriate) Record(self, taken);
  return taken.Value();
}

bool InputQueueMonitor_HasElements(RAMReference self) {
  // Without a saved queue the monitor answers that nothing is waiting.
  return Exists(Queue(self)) && (Send(Queue(self), kHasElementsOperation) & 0xFF) != 0;
}

void InputQueueMonitor_Clear(RAMReference self) {
  // Inputs cleared from the queue were never handed out, so they do not enter the recording.
  if (Exists(Queue(self))) Send(Queue(self), kInputQueueClearOperation);
}
