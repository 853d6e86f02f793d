/*
 * Runs the actor that keeps reading packets for one server. Init stores the server and registers
 * the actor with it, Main repeats the server's ReadPDU until enough readers are pending or a
 * failure ends the loop, and Finalize takes the actor off the server's list. The three share one
 * field, the target. They reach the server through the dispatcher, so a concrete server's own
 * ReadPDU is what runs.
 */
#include "Communications/PDUs/PDUActor.h"

#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/PDUs/PDUsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iErrorPDUServerTermination;

namespace {

namespace sop = pdu_server_operations;

RAMReference Target(RAMReference self) { return RAMReference(ReadWordField(self, kPDUActorTargetOffset)); }

}  // namespace

void PDUActor_Init(RAMReference self, const NewPDUActorParameters* parameters) {
  const RAMReference server = parameters != nullptr ? parameters->server : nilObject;
  // The target is in place before the inherited Init runs, because Main and Validate both read it
  // from the object. Without parameters it is nil.
  WriteWordField(self, kPDUActorTargetOffset, server.Value());
  NewActorParameters actor{kPDUActorStackSize, kPDUActorPriority, 0};
  InheritedObjectMethod(kPDUActorClass, self.Value(), kInitOperation, Arguments(HostWord(&actor)));
  // Registration comes last, so a failure in the inherited Init leaves no entry for this actor in
  // the server's list.
  if (!server.IsNil()) ObjectMethod(server.Value(), sop::kAddPDUActor, Arguments(self.Value()));
}

void PDUActor_Main(RAMReference self) {
  const RAMReference target = Target(self);
  for (;;) {
    bool enough = false;
    const RAMReference failure = Try([&] {
      // The dispatcher answers a whole word and the Boolean is in its low byte, hence the mask.
      // The question is asked again before each read, as other readers come and go meanwhile.
      while (!(ObjectMethod(target.Value(), sop::kEnoughPendingReaders) & 0xFF))
        ObjectMethod(target.Value(), pdu_service_operations::kReadPDU);
      // Reached only when the loop ends without a failure, which tells a normal end from a failed
      // read.
      enough = true;
    });
    if (enough || failure == iErrorPDUServerTermination) return;
    if (failure == iServerAborted) {
      // PDUServer_Abort spares the current actor, so control comes back here and the actor ends by
      // the return.
      ObjectMethod(target.Value(), sop::kAbort);
      return;
    }
    // A failure that comes back at once would otherwise hold the processor
    // in this loop: the other actors run first.
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
  }
}

void PDUActor_Finalize(RAMReference self) {
  const RAMReference target = Target(self);
  // The server may already be gone when its actor is finalized, so its list is touched only while
  // the object exists.
  if (Object_HasObject(target.Value())) ObjectMethod(target.Value(), sop::kRemovePDUActor, Arguments(self.Value()));
  InheritedObjectMethod(kPDUActorClass, self.Value(), OperationNumber(operation_Finalize));
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // An actor whose target is nil or of another class is refused here, before the inherited
       // checks.
       if (!Object_Implements(Target(Ref(s)), kPDUServerClass)) Fail(iCannotUseParameters);
       return InheritedObjectMethod(kPDUActorClass, s, OperationNumber(operation_Validate), a);
     },
     "PDUActor_Validate"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PDUActor_Main(Ref(s));
       return 0;
     },
     "PDUActor_Main"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PDUActor_Finalize(Ref(s));
       return 0;
     },
     "PDUActor_Finalize"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PDUActor_Init(Ref(s), HostPointer<const NewPDUActorParameters*>(a.words[0]));
       return 0;
     },
     "PDUActor_Init"},
};

}  // namespace

void InstallPDUActorRoutines() { InstallNamedRoutines(kRoutines, pdu_code_words::kPDUActorFirst); }
