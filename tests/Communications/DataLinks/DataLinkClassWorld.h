// The packet and data-link classes entered in a scheduler world, with the
// system's own routines: the server base, the service interface, the
// packet server, the data-link base and the reader actor, and the timeout
// semaphores of their turns. For the tests of the data links.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Hardware/Servers/HardwareServers.h"
#include "Hardware/Servers/Server.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace data_link_class_world {

// Builds method tables from the system's routines and enters them as classes in a simulated world.
// Code finds a routine by name, Native pairs it with an operation number, Sorted orders the
// entries, and DefineDataLinkClasses puts the tables together. The routines have to be installed
// before their names are looked up, since at refuses a name it does not hold. DataLinkClassWorld
// does all this on top of a scheduler world, and InActor then runs test code on an actor, where it
// may take turns and wait.
inline CodeWord Code(const char* name) { return NativeCodeTable::RoutineNames().at(name); }
inline MethodEntry Native(OperationNumber operation, const char* name) {
  return NativeEntry(operation.Value(), Code(name));
}
// Lets the tables be written in reading order while the class receives them in the order of
// CompareMethodEntries. The list is taken by value, so the caller's copy is left as it was; lists
// of a single entry go without this call.
inline std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
  return entries;
}

// Enters the classes in a world (any scheduler world: the IP layer's tests
// enter them in theirs too).
inline void DefineDataLinkClasses(ClusterWorld& world) {
  namespace sop = pdu_server_operations;
  namespace dop = data_link_operations;
  InstallHardwareServerRoutines();
  InstallPDURoutines();
  InstallDataLinkServerRoutines();
  // Only the word count is given here; this function enters no methods for the timeout semaphore
  // class.
  world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
  world.classes.DefineClass(kServerClass, {.precedence = {1},
                                           .operations = Sorted({Native(kInstancesOperation, "Server_Instances"),
                                                                 Native(kMaxInstancesOperation, "Server_MaxInstances"),
                                                                 Native(OperationNumber(operation_Enabled), "Server_Enabled"),
                                                                 Native(kInitOperation, "Server_Init")})});
  // The interface has no routines of its own here and serves as a step in the precedence lists.
  // Each list in this family puts one number in front of the previous one: {1}, {211, 1}, {2412,
  // 211, 1}, then {2410, 2412, 211, 1}.
  world.classes.DefineClass(kPDUServiceInterfaceClass, {.precedence = {211, 1}});
  world.classes.DefineClass(
      kPDUServerClass,
      {.precedence = {2412, 211, 1},
       .operations = Sorted({Native(OperationNumber(operation_SetEnabled), "PDUServer_SetEnabled"),
                             Native(sop::kExclusiveReader, "PDUServer_ExclusiveReader"),
                             Native(sop::kEndExclusiveReader, "PDUServer_EndExclusiveReader"),
                             Native(sop::kAbort, "PDUServer_Abort"),
                             Native(sop::kAddPDUActor, "PDUServer_AddPDUActor"),
                             Native(sop::kRemovePDUActor, "PDUServer_RemovePDUActor"),
                             Native(sop::kEnoughPendingReaders, "PDUServer_EnoughPendingReaders"),
                             Native(sop::kExclusiveWriter, "PDUServer_ExclusiveWriter"),
                             Native(sop::kEndExclusiveWriter, "PDUServer_EndExclusiveWriter"),
                             Native(OperationNumber(operation_Finalize), "PDUServer_Finalize"),
                             Native(kInitOperation, "PDUServer_Init")})});
  // Abort and Init are entered both here and in the packet server class. A link gets this class's
  // versions first, yet it still needs the packet server's work: DataLinkServerTest checks that a
  // new link has its read semaphore and actor list, and that Abort empties that list.
  world.classes.DefineClass(
      kDataLinkServerClass,
      {.precedence = {2410, 2412, 211, 1},
       .operations = Sorted({Native(sop::kAbort, "DataLinkServer_Abort"),
                             Native(dop::kDriver, "DataLinkServer_Driver"),
                             Native(dop::kSetDriver, "DataLinkServer_SetDriver"),
                             Native(dop::kUseCount, "DataLinkServer_UseCount"),
                             Native(dop::kSetUseCount, "DataLinkServer_SetUseCount"),
                             Native(dop::kCheckDataLink, "DataLinkServer_CheckDataLink"),
                             Native(dop::kLocalIPAddress, "DataLinkServer_LocalIPAddress"),
                             Native(dop::kSetLocalIPAddress, "DataLinkServer_SetLocalIPAddress"),
                             Native(kInitOperation, "DataLinkServer_Init")})});
  world.classes.DefineClass(kPDUActorClass,
                            {.precedence = {3, 1},
                             .operations = Sorted({Native(OperationNumber(operation_Validate), "PDUActor_Validate"),
                                                   Native(kMainOperation, "PDUActor_Main"),
                                                   Native(OperationNumber(operation_Finalize), "PDUActor_Finalize"),
                                                   Native(kInitOperation, "PDUActor_Init")})});
  world.SetFixedWords(kPDUActorClass, kPDUActorFixedWords);
  // Tests recognise these exceptions by identity, so plain instances of class 1 are enough. They
  // are made anew for each world.
  for (RAMReference* exception : {&iServerAborted, &iCannotDoThatYet, &iErrorPDUServerTermination, &iCommHardwareError})
    *exception = Object_NewTransient(ClassNumber(1), 0);
  // A global that outlives the world. With nil here, aborting a link has no switch to detach from
  // unless a test installs one.
  iIPSwitch = nilObject;
}

class DataLinkClassWorld : public semaphore_world::SemaphoreWorld {
 public:
  DataLinkClassWorld() { DefineDataLinkClasses(world); }
  ~DataLinkClassWorld() { iIPSwitch = nilObject; }

  // Runs an actor's body to its end and gives the host control back (the
  // links' reader actors go on).
  void InActor(const std::function<void()>& body) {
    // The actor holds body and done by reference, so body must come to its end within this one
    // run, before InActor returns. Control is requested last, after done is set.
    bool done = false;
    NewActor([&] {
      body();
      done = true;
      Scheduler_RequestHostControl();
    });
    RunNextFromHost();
    // Fails when body was left waiting or was cut short by an exception, either of which would
    // otherwise let the test pass without its checks.
    EXPECT_TRUE(done);
  }
};

}  // namespace data_link_class_world
