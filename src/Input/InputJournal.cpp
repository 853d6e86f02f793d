/*
 * Replays a recorded list of touches through the input queue on an actor of its own, and turns a
 * tap on a stamp into such a playback. JournalStamp_Action copies the stamp's list and passes the
 * copy, with the recording's start time, to PlaybackJournal_Init as creation parameters;
 * PlaybackJournal_Main then runs Play, which hands PlayOne one input at a time. The input queue
 * monitor holds the flags they share: edit mode decides who owns the copied list, play fast is set
 * by the tap, and playback finished is cleared in Init and set as Main ends.
 */
#include "Input/InputJournal.h"

#include <string>

#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/JournalFields.h"
#include "Input/RecordedInput.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iGeneralAnnouncement;

namespace {

using journal_fields::Field;
using journal_fields::LoadReference;
using journal_fields::StoreReference;

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, a));
}
void Destroy(RAMReference object) {
  if (Exists(object)) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Without a monitor each flag reads false, so a playback then counts as outside edit mode and owns
// its list. Only the low byte of the answer is the Boolean.
bool MonitorFlag(OperationNumber getter) {
  return Exists(iInputQueueMonitor) && (Send(iInputQueueMonitor, getter) & 0xFF) != 0;
}
void SetMonitorFlag(OperationNumber setter, bool value) {
  if (Exists(iInputQueueMonitor)) Send(iInputQueueMonitor, setter, Arguments(value ? 1u : 0u));
}
bool InEditMode() { return MonitorFlag(kEditModeOperation); }

// Queues a transient copy of the recorded input, no earlier than its
// offset from the start of the recording unless played fast, and waits
// until the user actor has dispatched and released it.
void PlayOne(RAMReference recorded, RAMReference timer, RAMReference semaphore, uint32_t base, uint32_t recordedStart,
             bool fast) {
  Board::Store32(Field(recorded, RecordedInputFields::playbackStartTimeOffset), 0);
  // With base 10000, a recording started at 4000 and an input at 4250, this blocks until 10250.
  // The unsigned subtraction stays right when the tick count wrapped during the recording.
  if (!fast) Send(timer, kBlockUntilOperation, Arguments(base + (Input_StartTime(recorded) - recordedStart)));
  const RAMReference copy = Object_CopyTransient(recorded);
  // The semaphore goes into the copy, so the recording keeps no reference to an object that Play
  // destroys. It must be there before the copy is queued, because the user actor may dispatch and
  // release the copy at once.
  StoreReference(copy, RecordedInputFields::nextInputSemaphoreOffset, semaphore);
  Send(iInputQueue, kQueueInputOperation, Arguments(copy.Value()));
  Send(semaphore, kAccessOperation);
}

void AnnouncePlaybackTime(uint32_t milliseconds) {
  if (!Exists(iGeneralAnnouncement)) return;
  const RAMReference announcement = Object_CopyNear(iGeneralAnnouncement, iScreen);
  Send(announcement, system_services::kSetInfoOperation, Arguments(PlaybackTimeText(milliseconds).Value()));
  Send(announcement, kSetPlaybackAnnouncementFlagOperation, Arguments(1u));
  Send(announcement, kAnnounceOperation);
}

void Play(RAMReference self, RAMReference timer) {
  const bool fast = JournalPlaysFast();
  const RAMReference list = LoadReference(self, PlaybackJournalFields::recordListOffset);
  const uint32_t recordedStart = Board::Load32(Field(self, PlaybackJournalFields::recordedStartTimeOffset));
  // A missing list counts as empty: nothing is played, and Main still cleans up and reports the
  // playback finished.
  const uint32_t count = Exists(list) ? Send(list, kCountOperation) : 0;
  const uint32_t base = Now();
  // Accessed once, the semaphore makes the playback wait for each copy's
  // release.
  const RAMReference semaphore = Object_NewTransient(kSemaphoreClass, 0);
  Send(semaphore, kAccessOperation);
  // A failure is held back until the semaphore is destroyed, then passed on to Main; the time is
  // not announced in that case.
  const RAMReference failure = Try([&] {
    for (uint32_t i = 1; i <= count; ++i)
      PlayOne(RAMReference(Send(list, kAtOperation, Arguments(i))), timer, semaphore, base, recordedStart, fast);
  });
  Destroy(semaphore);
  if (!failure.IsNil()) Fail(failure);
  if (fast) AnnouncePlaybackTime(Now() - base);
}

}  // namespace

RAMReference PlaybackTimeText(uint32_t milliseconds) {
  const std::string text = "Time: " + std::to_string(milliseconds) + " milliseconds";
  return RAMReference(uint32_t(Intrinsic(kNewTextFromLiteralIntrinsic, ArgumentWord(text.c_str()))));
}

void PlaybackJournal_Init(RAMReference self, const PlaybackJournalParameters* parameters) {
  const PlaybackJournalParameters given = parameters != nullptr ? *parameters : PlaybackJournalParameters{};
  StoreReference(self, PlaybackJournalFields::recordListOffset, given.recordedInputList);
  Board::Store32(Field(self, PlaybackJournalFields::recordedStartTimeOffset), given.recordedStartTime);
  // In edit mode the stamp has already taken this copy as its own list, so the playback must not
  // destroy it. This test has to agree with the one in JournalStamp_Action.
  StoreReference(self, PlaybackJournalFields::ownedRecordListOffset,
                 InEditMode() ? nilObject : given.recordedInputList);
  SetMonitorFlag(kSetPlaybackFinishedOperation, false);
  // The fields and the flag are stored before the inherited Init sets up the actor, so Main finds
  // them filled.
  NewActorParameters actor{kPlaybackStackSize, 0, 0};
  InheritedObjectMethod(kPlaybackJournalClass, self.Value(), kActorInitOperation, Arguments(&actor));
}

// The list the playback owns is destroyed however Main ends: each tap of a
// stamp makes a persistent copy, which nothing else would destroy.
void PlaybackJournal_Main(RAMReference self) {
  const RAMReference timer = Object_NewTransient(kTimerClass, 0);
  const RAMReference failure = Try([&] { Play(self, timer); });
  Destroy(timer);
  const RAMReference owned = LoadReference(self, PlaybackJournalFields::ownedRecordListOffset);
  // Both fields are cleared before the list goes, so the playback never refers to a destroyed
  // list.
  StoreReference(self, PlaybackJournalFields::ownedRecordListOffset, nilObject);
  StoreReference(self, PlaybackJournalFields::recordListOffset, nilObject);
  Destroy(owned);
  // Set after a failure too, before it is passed on, so a playback that broke off also counts as
  // finished.
  SetMonitorFlag(kSetPlaybackFinishedOperation, true);
  if (!failure.IsNil()) Fail(failure);
}

void JournalStamp_SetJournalStampInfo(RAMReference self, const JournalInfo* info) {
  if (info == nullptr) return;
  StoreReference(self, JournalStampFields::recordListOffset, info->recordListObject);
  Board::Store32(Field(self, JournalStampFields::recordStartTimeOffset), info->recordStartTime);
}

void JournalStamp_Action(RAMReference self) {
  const RAMReference list = LoadReference(self, JournalStampFields::recordListOffset);
  if (list.IsNil()) return;
  const RAMReference copy = Object_CopySystemPersistent(list);
  // In edit mode the stamp swaps its list for the copy and destroys the old one; otherwise it
  // keeps its list and the playback owns the copy. Either way the copy has one owner.
  if (InEditMode()) {
    StoreReference(self, JournalStampFields::recordListOffset, copy);
    Destroy(list);
  }
  // Written at every tap, false included, so an earlier fast playback does not carry over. It must
  // precede the creation of the actor, whose Play asks for the speed as it starts.
  SetMonitorFlag(kSetPlayFastOperation,
                 Exists(iCurrentTouchInput) && (Send(iCurrentTouchInput, kAnyOptionKeyOperation) & 0xFF) != 0);
  // The parameters live on this stack frame only; Init copies them into the playback's fields
  // during the creation.
  PlaybackJournalParameters parameters{copy, Board::Load32(Field(self, JournalStampFields::recordStartTimeOffset))};
  Object_NewTransient(kPlaybackJournalClass, ArgumentWord(&parameters));
}
