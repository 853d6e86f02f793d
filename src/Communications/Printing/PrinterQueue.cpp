/*
 * Takes in jobs for printing and hands them over one at a time. PrinterQueue_AddToSendQueue counts
 * the job's pages, appends it to the list, makes a print server if the queue has none, and makes a
 * render server for the job. The print server calls PrinterQueue_StartPrintJob until it answers
 * false. Both functions add or take jobs and set the spooler field under the printerBusy
 * semaphore, which must be released on every way out; the printing itself runs outside it.
 */
#include "Communications/Printing/PrinterQueue.h"

#include "Platform/Board/SystemGlobals.h"
#include "Communications/Printing/PagePlacing.h"
#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrintServer.h"
#include "Communications/Printing/PrintingCodeWords.h"
#include "Communications/Printing/RenderServer.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iAvailablePrinters;

namespace {

namespace f = printer_queue_fields;
namespace jf = print_job_fields;
namespace jop = print_job_operations;

RAMReference Field(RAMReference object, uint32_t offset) { return RAMReference(ReadWordField(object, offset)); }
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// Made on first use with a count of one: the first Access goes through, and the next waits for a
// Release.
RAMReference Busy(RAMReference self) {
  RAMReference busy = Field(self, f::kPrinterBusy);
  if (!Exists(busy)) {
    const int32_t one = 1;
    busy = Object_NewTransient(kSemaphoreClass, HostWord(&one));
    WriteWordField(self, f::kPrinterBusy, busy.Value());
  }
  return busy;
}

RAMReference Jobs(RAMReference self) {
  RAMReference jobs = Field(self, f::kJobs);
  if (!Exists(jobs)) {
    jobs = Object_NewTransient(kObjectListClass, 0);
    // The list does not own its jobs, so a job taken out of it stays alive until StartPrintJob has
    // printed it and destroys it.
    list_support::Send(jobs, kSetOwnsElementsOperation, Arguments(0u));
    WriteWordField(self, f::kJobs, jobs.Value());
  }
  return jobs;
}

RAMReference FirstJob(RAMReference jobs) {
  return list_support::CountOf(jobs) == 0 ? nilObject : list_support::AtOf(jobs, 1);
}

}  // namespace

void PrinterQueue_AddToSendQueue(RAMReference self, RAMReference job) {
  const RAMReference target(ObjectMethod(job.Value(), jop::kTarget));
  // The counting is done before the Try: if it fails, nothing has been queued yet and there is
  // nothing to undo.
  int32_t position = 0;
  uint16_t pages = 0;
  ObjectMethod(target.Value(), printer_queue_operations::kRenderPageCount,
               Arguments(job.Value(), HostWord(&position), HostWord(&pages)));
  // A target that is a list brings one item for each element, and any other target is a single
  // item.
  uint32_t items = Object_Implements(target, kObjectListClass) ? list_support::CountOf(target) : 1;
  RAMReference held;  // printerBusy while this holds it
  const RAMReference failure = Try([&] {
    ObjectMethod(job.Value(), jop::kSetPagePosition, Arguments(0u));
    const RAMReference cover(ObjectMethod(job.Value(), jop::kCoverPage));
    if (Exists(cover)) {
      // The cover page is an item and a page of its own: three items on four pages become four
      // items and five pages. The total is stored before the cover page is mapped, because the
      // mapping reads it from the job.
      ++items;
      ++pages;
      ObjectMethod(job.Value(), jop::kSetTotalPages, Arguments(uint32_t(pages)));
      ObjectMethod(job.Value(), jop::kMapCoverPage, Arguments(cover.Value()));
    } else {
      ObjectMethod(job.Value(), jop::kSetTotalPages, Arguments(uint32_t(pages)));
    }
    ObjectMethod(job.Value(), jop::kSetViewableCount, Arguments(items));
    const RAMReference busy = Busy(self);
      Semaphore_Access(busy);
    // Set only once Access has returned, so that the failure path can tell whether it still has to
    // take the semaphore.
    held = busy;
    list_support::Send(Jobs(self), kAddLastOperation, Arguments(job.Value()));
    RAMReference spooler = Field(self, f::kSpooler);
    // Looked at while the semaphore is held. StartPrintJob clears the spooler under the same
    // semaphore when it finds the list empty, so a print server still set here has yet to find it
    // empty and will come to this job.
    if (!Exists(spooler)) {
      const NewPrintServerParameters parameters{self};
      spooler = Object_NewTransient(kPrintServerClass, HostWord(&parameters));
      WriteWordField(self, f::kSpooler, spooler.Value());
    }
    ObjectMethod(job.Value(), jop::kSetPrintServer, Arguments(spooler.Value()));
    held = nilObject;
    Semaphore_Release(busy);
    // Made after the release, so that other jobs can be queued or taken while the render server is
    // being created.
    const NewRenderServerParameters render{job};
    const RAMReference renderServer = Object_NewTransient(kRenderServerClass, HostWord(&render));
    ObjectMethod(job.Value(), jop::kSetRenderServer, Arguments(renderServer.Value()));
  });
  if (failure.IsNil()) return;
  // The job leaves the list under the semaphore, which is let go of
  // whatever failed: held, it would stop every later print and fax for
  // good. The print server is left running: without the job it sends the
  // others queued, or finds none and ends; aborted, it would discard a job
  // of someone else's (and could be handed the semaphore as it fails).
  const RAMReference busy = Busy(self);
  // The semaphore is not taken twice: with a count of one, a second Access by its holder would
  // wait for good.
  if (held.IsNil()) Semaphore_Access(busy);
  const RAMReference jobs = Field(self, f::kJobs);
  if (Exists(jobs)) ObjectList_Remove(jobs, job);
  Semaphore_Release(busy);
  const RAMReference renderServer(ObjectMethod(job.Value(), jop::kRenderServer));
  // The failure may have come before a render server was made, so one is aborted only if the job
  // has it and it is an actor.
  if (Exists(renderServer) && Object_Implements(renderServer, kActorClass)) Actor_FailSoon(renderServer, iServerAborted);
  // The job is off the list but not destroyed, and the caller gets the original failure.
  Fail(failure);
}

bool PrinterQueue_StartPrintJob(RAMReference self, RAMReference* taken) {
  const RAMReference busy = Busy(self);
  const RAMReference jobs = Jobs(self);
  Semaphore_Access(busy);
  uint32_t taking = 0;  // the job, once taken
  // A failure while the semaphore is held (the print server aborted as it
  // takes the job) lets go of it, or no one could queue again.
  const RAMReference failure = Try([&] {
    RAMReference first = FirstJob(jobs);
    if (!Exists(first)) {
      // The first entry may refer to an object that is gone. Such entries are removed and the list
      // is tried once more, so that a dead entry does not hide the live jobs behind it.
      list_support::Send(jobs, kRemoveInvalidEntriesOperation);
      first = FirstJob(jobs);
    }
    if (!Exists(first)) {
      // Done before the semaphore is released, so no job can slip in between finding the list
      // empty and giving up the spooler's place.
      WriteWordField(self, f::kSpooler, nilObject.Value());
      return;
    }
    list_support::Send(jobs, kRemoveAtOperation, Arguments(1u));
    // Handed out before the printing starts, so that PrintServer_Main knows which job to discard
    // if it fails.
    if (taken != nullptr) *taken = first;
    taking = first.Value();
  });
  Semaphore_Release(busy);
  if (!failure.IsNil()) Fail(failure);
  if (taking == 0) return false;
  const RAMReference job(taking);
  // Sent without the semaphore, so that jobs can be queued during a long print. The routine this
  // file installs for it does nothing; the printing comes from a class that overrides it.
  ObjectMethod(self.Value(), printer_queue_operations::kPrintPixelMap, Arguments(job.Value()));
  const RAMReference target(ObjectMethod(job.Value(), jop::kTarget));
  if (Exists(target)) {
    ObjectMethod(job.Value(), jop::kSetTarget, Arguments(nilObject.Value()));
    Object_Destroy(target);
  }
  Object_Destroy(job);
  return true;
}

void PrinterQueue_Abort(RAMReference self) {
  const RAMReference spooler = Field(self, f::kSpooler);
  if (Exists(spooler)) Actor_FailSoon(spooler, iServerAborted);
}

// For bounds 25600 wide and 51200 high with a border of 512, the answer is 51200 + 1024 = 52224
// upright and 25600 + 1024 = 26624 in landscape.
int32_t PrinterQueue_GetRenderHeight(RAMReference viewable, RAMReference job) {
  Box bounds{};
  ObjectMethod(viewable.Value(), jop::kBoundsBox, Arguments(HostWord(&bounds)));
  const bool landscape = list_support::Yes(uint32_t(ObjectMethod(job.Value(), jop::kLandscape)));
  const int32_t border = int32_t(uint32_t(ObjectMethod(job.Value(), jop::kPrintBorder)));
  return RenderHeight(bounds, landscape, border);
}

namespace {

using namespace native_routine_table;

// The position of each entry must match its offset in kRoutineNames. The second entry is the
// PrintPixelMap that does nothing.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      PrinterQueue_AddToSendQueue(Ref(s), Ref(a.words[0]));
      return 0;
    },
    [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PrinterQueue_StartPrintJob(Ref(s)); },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      PrinterQueue_Abort(Ref(s));
      return 0;
    },
    // Intrinsics take their first argument in the receiver's place.
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return uint32_t(PrinterQueue_GetRenderHeight(Ref(s), Ref(a.words[0])));
    },
};

const RoutineName kRoutineNames[] = {
    {"PrinterQueue_AddToSendQueue", printing_code_words::kPrinterQueueFirst + 0},
    {"PrinterQueue_PrintPixelMap", printing_code_words::kPrinterQueueFirst + 1},
    {"PrinterQueue_StartPrintJob", printing_code_words::kPrinterQueueFirst + 2},
    {"PrinterQueue_Abort", printing_code_words::kPrinterQueueFirst + 3},
    {"PrinterQueue_GetRenderHeight", printing_code_words::kPrinterQueueFirst + 4},
};

const ImageIndexical kIndexicals[] = {
    {"iAvailablePrinters", &iAvailablePrinters},
};

}  // namespace

void InstallPrinterQueueRoutines() {
  printing_code_words::InstallRoutines(printing_code_words::kPrinterQueueFirst, kRoutines, kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
