/*
 * Runs the actor that prints a queue's jobs one after another, and settles what becomes of the
 * queue and the job when it fails. PrintServer_Main calls PrinterQueue_StartPrintJob until no job
 * is left, while a render server works as its partner. Main clears the links on both sides when it
 * ends normally, so a link still set in Finalize means that the partner has to be aborted.
 * Failures end in EndPrintingServer, which drops, announces or raises them again.
 */
#include "Communications/Printing/PrintServer.h"

#include "Platform/Board/SystemGlobals.h"
#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrinterQueue.h"
#include "Communications/Printing/PrintingCodeWords.h"
#include "Communications/Printing/RenderServer.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrintingOutOfMemory;

namespace {

namespace jop = print_job_operations;
namespace qf = printer_queue_fields;

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// Looks at the list without making one; nil means that there is no list or no job in it.
RAMReference FirstJobOf(RAMReference queue) {
  const RAMReference jobs(ReadWordField(queue, qf::kJobs));
  if (!Exists(jobs) || list_support::CountOf(jobs) == 0) return nilObject;
  return list_support::AtOf(jobs, 1);
}

// A job the server gives up on goes with its target; its render server,
// still drawing into it, is stopped.
void Discard(RAMReference queue, RAMReference job) {
  if (!Exists(job)) return;
  const RAMReference jobs(ReadWordField(queue, qf::kJobs));
  // A job taken by StartPrintJob has already left the list. The removal is needed when no job was
  // in hand and the first one queued is given up.
  if (Exists(jobs)) ObjectList_Remove(jobs, job);
  const RAMReference renderServer(ObjectMethod(job.Value(), jop::kRenderServer));
  if (ActorExists(renderServer)) Actor_FailSoon(renderServer, iServerAborted);
  const RAMReference target(ObjectMethod(job.Value(), jop::kTarget));
  if (Exists(target)) {
    // The job lets go of its target first, so that it is not left referring to a destroyed object.
    ObjectMethod(job.Value(), jop::kSetTarget, Arguments(nilObject.Value()));
    Object_Destroy(target);
  }
  Object_Destroy(job);
}

}  // namespace

void EndPrintingServer(RAMReference failure, bool retract) {
  if (failure.IsNil() || failure == iServerAborted) return;
  // Leaves the function by raising the failure, so the announcement below is reached only for out
  // of memory.
  if (!IsOutOfMemoryException(failure)) Fail(failure);
  AnnounceOutOfMemory(iPrintingOutOfMemory, retract);
}

void AnnounceOutOfMemory(RAMReference announcement, bool retract) {
  if (retract && Exists(iMemoryAnnouncements)) Intrinsic(system_services::kRetractListIntrinsic, iMemoryAnnouncements.Value());
  if (Exists(announcement)) ObjectMethod(announcement.Value(), OperationNumber(operation_Announce));
}

void PrintServer_Init(RAMReference self, const NewPrintServerParameters* parameters) {
  // The queue is stored before the inherited Init sets up the actor, so that Main finds it however
  // soon it runs. Without parameters the field is zero.
  WriteWordField(self, kPrintServerQueueOffset, parameters != nullptr ? parameters->printer.Value() : 0);
  NewActorParameters actor{kPrintServerStackSize, kPrintServerPriority, 0};
  InheritedObjectMethod(kPrintServerClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

void PrintServer_Main(RAMReference self) {
  const RAMReference queue(ReadWordField(self, kPrintServerQueueOffset));
  const RAMReference first = FirstJobOf(queue);
  // The job taken by the StartPrintJob under way; before the first is
  // taken, the first job of the queue.
  RAMReference inHand;
  // The inner Try catches a failure of the printing so that the queue can be put in order. The
  // outer one catches that failure when it is raised again, and also a failure of the clean-up
  // itself, so that both reach EndPrintingServer.
  const RAMReference failure = Try([&] {
    const RAMReference inner = Try([&] {
      Actor(self).SetPriority(kPrintServerPriority);
      if (Exists(first)) {
        ObjectMethod(first.Value(), jop::kSetPrintServer, Arguments(self.Value()));
        WriteWordField(self, kPrintServerRenderServerOffset, uint32_t(ObjectMethod(first.Value(), jop::kRenderServer)));
      }
      // Cleared before each call, so a failure before the next job is taken does not point at the
      // job just finished; the discard then falls on the queue's first job.
      do inHand = nilObject;
      while (PrinterQueue_StartPrintJob(queue, &inHand));
      const RAMReference renderServer(ReadWordField(self, kPrintServerRenderServerOffset));
      // The render server's link back goes first, so that its finalizing does not abort this
      // server.
      if (ActorExists(renderServer))
        WriteWordField(renderServer, render_server_fields::kPrintServer, nilObject.Value());
      WriteWordField(self, kPrintServerRenderServerOffset, nilObject.Value());
    });
    if (inner.IsNil()) return;
    // With no spooler set, the next job queued makes a new print server, which also finds the jobs
    // left in the list.
    WriteWordField(queue, qf::kSpooler, nilObject.Value());
    Discard(queue, inHand.IsNil() ? FirstJobOf(queue) : inHand);
    Fail(inner);
  });
  EndPrintingServer(failure, true);
}

void PrintServer_Abort(RAMReference self) { Actor_FailSoon(self, iServerAborted); }

void AbortPartner(RAMReference partner) {
  CatchException(iServerAborted, [&] {
    if (ActorExists(partner)) Actor_FailSoon(partner, iServerAborted);
  });
}

void PrintServer_Finalize(RAMReference self) {
  // Done before the inherited Finalize, while the field can still be relied on. After a normal end
  // it is nil and nothing is aborted.
  AbortPartner(RAMReference(ReadWordField(self, kPrintServerRenderServerOffset)));
  InheritedObjectMethod(kPrintServerClass, self.Value(), OperationNumber(operation_Finalize));
}

namespace {

using namespace native_routine_table;

// The order is that of the offsets in kRoutineNames: Main, Abort, Finalize, Init.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      PrintServer_Main(Ref(s));
      return 0;
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      PrintServer_Abort(Ref(s));
      return 0;
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      PrintServer_Finalize(Ref(s));
      return 0;
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      PrintServer_Init(Ref(s), HostPointer<const NewPrintServerParameters*>(a.words[0]));
      return 0;
    },
};

const RoutineName kRoutineNames[] = {
    {"PrintServer_Main", printing_code_words::kPrintServerFirst + 0},
    {"PrintServer_Abort", printing_code_words::kPrintServerFirst + 1},
    {"PrintServer_Finalize", printing_code_words::kPrintServerFirst + 2},
    {"PrintServer_Init", printing_code_words::kPrintServerFirst + 3},
};

const ImageIndexical kIndexicals[] = {
    {"iPrintingOutOfMemory", &iPrintingOutOfMemory},
};

}  // namespace

void InstallPrintServerRoutines() {
  printing_code_words::InstallRoutines(printing_code_words::kPrintServerFirst, kRoutines, kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
