/*
 * Draws a print job in an actor of its own and closes the job's band stream with the end word.
 * Main ties the job, this server and the print server together, lets the target render itself, and
 * then undoes the ties. The stored print server link decides who hears of a failure: while it is
 * set, Main and Finalize can abort the partner, and a finished drawing clears it.
 */
#include "Communications/Printing/RenderServer.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Communications/Printing/BandStream.h"
#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrintServer.h"
#include "Communications/Printing/PrintingCodeWords.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = render_server_fields;
namespace jop = print_job_operations;

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// Each field is set to nil before its canvas is destroyed, so a second call, as when Main cleans
// up after a failure, cannot destroy the same canvas twice. A nil field or a canvas that no longer
// exists is passed over.
void DestroyCanvases(RAMReference self) {
  for (const uint32_t offset : {f::kCanvas, f::kRotatedCanvas}) {
    const RAMReference canvas(ReadWordField(self, offset));
    WriteWordField(self, offset, nilObject.Value());
    if (Exists(canvas)) Object_Destroy(canvas);
  }
}

// The writer needs four bytes of simulated memory. DeleteIfFails frees them when End fails, the
// last line when it succeeds.
void WriteEndWord(RAMReference stream) {
  const Address scratch = Native::NewBlock(4, 0);
  Native::DeleteIfFails(scratch, [&] { BandStreamWriter(stream, scratch).End(); });
  Native::Delete(scratch);
}

}  // namespace

// Without parameters the job field becomes nil. The inherited Init then receives the stack size
// and priority.
void RenderServer_Init(RAMReference self, const NewRenderServerParameters* parameters) {
  WriteWordField(self, f::kPrintJob, parameters != nullptr ? parameters->printJob.Value() : 0);
  NewActorParameters actor{kRenderServerStackSize, kRenderServerPriority, 0};
  InheritedObjectMethod(kRenderServerClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
}

void RenderServer_Main(RAMReference self) {
  const RAMReference job(ReadWordField(self, f::kPrintJob));
  const RAMReference failure = Try([&] {
    // The inner Try cleans up and tells the partner; the outer one catches what is raised again,
    // so EndPrintingServer runs on both paths, with nil after a success.
    const RAMReference inner = Try([&] {
      Actor(self).SetPriority(kRenderServerPriority);
      ObjectMethod(job.Value(), jop::kSetRenderServer, Arguments(self.Value()));
      // The link is stored before the canvases are made and the drawing starts, so that a failure
      // in either can still reach the print server.
      WriteWordField(self, f::kPrintServer, uint32_t(ObjectMethod(job.Value(), jop::kPrintServer)));
      WriteWordField(self, f::kCanvas, uint32_t(ObjectMethod(job.Value(), jop::kNewCanvas)));
      const bool landscape = list_support::Yes(uint32_t(ObjectMethod(job.Value(), jop::kLandscape)));
      if (landscape) WriteWordField(self, f::kRotatedCanvas, uint32_t(ObjectMethod(job.Value(), jop::kNewCanvas)));
      const RAMReference target(ObjectMethod(job.Value(), jop::kTarget));
      ObjectMethod(target.Value(), OperationNumber(operation_Render), Arguments(job.Value()));
      DestroyCanvases(self);
      // The end word lets the copying in the print server return, so it may only follow a complete
      // Render.
      WriteEndWord(RAMReference(ObjectMethod(job.Value(), jop::kStream)));
      const RAMReference printServer(ReadWordField(self, f::kPrintServer));
      // Both directions of the link are cleared once the end word is written. Otherwise Finalize
      // would abort a print server that is still sending the last bytes.
      if (ActorExists(printServer)) WriteWordField(printServer, kPrintServerRenderServerOffset, nilObject.Value());
      WriteWordField(self, f::kPrintServer, nilObject.Value());
    });
    if (inner.IsNil()) return;
    DestroyCanvases(self);
    // An abort is not sent back to the partner. After another failure, such as one raised by
    // Render, the print server has to be stopped, as it may be waiting for bytes that will not
    // come.
    if (inner != iServerAborted) {
      const RAMReference printServer(ReadWordField(self, f::kPrintServer));
      if (ActorExists(printServer)) Actor_FailSoon(printServer, iServerAborted);
    }
    Fail(inner);
  });
  EndPrintingServer(failure, false);
}

void RenderServer_Abort(RAMReference self) { Actor_FailSoon(self, iServerAborted); }

RAMReference RenderServer_IndexicalForActor(RAMReference self, RAMReference indexical) {
  // The nil test matters when iCurrentCard itself is nil: a nil indexical would then match it and
  // be replaced.
  if (indexical != iCurrentCard || indexical.IsNil()) return indexical;
  const RAMReference job(ReadWordField(self, f::kPrintJob));
  // Once the job is gone the current card is nil, not the unchanged indexical.
  return Exists(job) ? RAMReference(ObjectMethod(job.Value(), jop::kCurrentCardSubstitute)) : nilObject;
}

void RenderServer_Finalize(RAMReference self) {
  AbortPartner(RAMReference(ReadWordField(self, f::kPrintServer)));
  InheritedObjectMethod(kRenderServerClass, self.Value(), OperationNumber(operation_Finalize));
}

namespace {

using namespace native_routine_table;

// The position in this table is the offset of the code word: Finalize, at index 3, is entered
// under kRenderServerFirst + 3. The offsets in kRoutineNames must keep the same order.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      RenderServer_Main(Ref(s));
      return 0;
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      RenderServer_Abort(Ref(s));
      return 0;
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return RenderServer_IndexicalForActor(Ref(s), Ref(a.words[0])).Value();
    },
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      RenderServer_Finalize(Ref(s));
      return 0;
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      RenderServer_Init(Ref(s), HostPointer<const NewRenderServerParameters*>(a.words[0]));
      return 0;
    },
};

const RoutineName kRoutineNames[] = {
    {"RenderServer_Main", printing_code_words::kRenderServerFirst + 0},
    {"RenderServer_Abort", printing_code_words::kRenderServerFirst + 1},
    {"RenderServer_IndexicalForActor", printing_code_words::kRenderServerFirst + 2},
    {"RenderServer_Finalize", printing_code_words::kRenderServerFirst + 3},
    {"RenderServer_Init", printing_code_words::kRenderServerFirst + 4},
};

}  // namespace

void InstallRenderServerRoutines() {
  printing_code_words::InstallRoutines(printing_code_words::kRenderServerFirst, kRoutines, kRoutineNames);
}
