// The packet server's reader and writer turns and its reader actors on real
// actors and semaphores: a test server whose ReadPDU takes the read turn and
// waits for a packet the test lets in.
#include "Communications/PDUs/PDUServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/PDUs/PDU.h"
#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Hardware/Servers/HardwareServers.h"
#include "Hardware/Servers/Server.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace sop = pdu_server_operations;
namespace vop = pdu_service_operations;
namespace f = pdu_server_fields;

constexpr ClassNumber kTestPacketServerClass{2031};
constexpr CodeWord kTestReadPDU = SystemCode(23692);

// Its count starts at 0, so a read blocks until the test releases it, and each release lets one
// read through.
RAMReference gPacket;       // a packet comes in with each release
RAMReference gReadFailure;  // raised by every read while set
uint32_t gHandled = 0;
uint32_t gReads = 0;
// Set by the competing actor in the test of recurring failures. TestReadPDU looks at it to decide
// when the retrying may stop.
bool gOtherRan = false;

// An unknown name throws at once instead of giving a wrong code. The install calls in the
// constructor must therefore come before the first use.
CodeWord Code(const char* name) { return NativeCodeTable::RoutineNames().at(name); }
MethodEntry Native(OperationNumber operation, const char* name) { return NativeEntry(operation.Value(), Code(name)); }

// Stands in for a service's read. It takes the read turn, then either fails or waits for a packet,
// and gives the turn back on both ways out. The turn is held during the wait, so one reader at a
// time waits for the packet and the others queue for the turn.
ArgumentWord TestReadPDU(ArgumentWord s, const ArgumentWords&, uint32_t) {
  // Counted before the turn is asked for, so a read that is still queued is already included.
  ++gReads;
  ObjectMethod(s, sop::kExclusiveReader);
  // Looked at only once the turn is held. A reader queued when the test sets the failure will
  // therefore meet it, while one already waiting for a packet will not.
  if (!gReadFailure.IsNil()) {
    // The turn must be given back before the failure leaves this routine, or the readers behind
    // would wait for it forever.
    ObjectMethod(s, sop::kEndExclusiveReader);
    // Once another actor has run, or far too often, the loop is told to end.
    Fail(gOtherRan || gReads > 50 ? iErrorPDUServerTermination : gReadFailure);
  }
  TimeoutSemaphore_Access(gPacket);
  ++gHandled;
  ObjectMethod(s, sop::kEndExclusiveReader);
  return 0;
}

// The classes are built on the real routines, and only ReadPDU is the test's own. The host creates
// readers or calls the server, then RunNextFromHost lets the actors go as far as they can, and the
// checks read the server's fields while the actors are blocked or ended.
class PDUServerTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  PDUServerTest() {
    InstallHardwareServerRoutines();
    InstallPDURoutines();
    NativeCodeTable::RegisterSystemRoutine(kTestReadPDU, &TestReadPDU);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.classes.DefineClass(kServerClass, {.precedence = {1},
                                             .operations = Sorted({Native(kInstancesOperation, "Server_Instances"),
                                                                   Native(kMaxInstancesOperation, "Server_MaxInstances"),
                                                                   Native(OperationNumber(operation_Enabled), "Server_Enabled"),
                                                                   Native(kInitOperation, "Server_Init")})});
    world.classes.DefineClass(
        kPDUServiceInterfaceClass,
        {.precedence = {211, 1},
         .operations = Sorted({Native(vop::kUnregisterClient, "PDUServiceInterface_UnregisterClient"),
                               Native(vop::kRecommendedWritePDUSize, "PDUServiceInterface_RecommendedWritePDUSize"),
                               Native(vop::kMaximumWritePDUSize, "PDUServiceInterface_MaximumWritePDUSize"),
                               Native(vop::kMaximumReadPDUSize, "PDUServiceInterface_MaximumReadPDUSize"),
                               Native(vop::kOpen, "PDUServiceInterface_Open"),
                               Native(vop::kClose, "PDUServiceInterface_Close"),
                               Native(vop::kRegisterClient, "PDUServiceInterface_RegisterClient")})});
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
    // Defines ReadPDU and nothing else. Turns, actor list and abort come from the packet server
    // through the precedence list.
    world.classes.DefineClass(kTestPacketServerClass,
                              {.precedence = {2410, 2412, 211, 1},
                               .operations = {NativeEntry(vop::kReadPDU.Value(), kTestReadPDU)}});
    world.SetFixedWords(kTestPacketServerClass, f::kFixedWords);
    world.classes.DefineClass(kPDUActorClass,
                              {.precedence = {3, 1},
                               .operations = Sorted({Native(OperationNumber(operation_Validate), "PDUActor_Validate"),
                                                     Native(kMainOperation, "PDUActor_Main"),
                                                     Native(OperationNumber(operation_Finalize), "PDUActor_Finalize"),
                                                     Native(kInitOperation, "PDUActor_Init")})});
    world.SetFixedWords(kPDUActorClass, kPDUActorFixedWords);
    // Separate objects, so that the tests can tell by reference which failure was raised.
    for (RAMReference* exception : {&iServerAborted, &iCannotDoThatYet, &iErrorPDUServerTermination})
      *exception = Object_NewTransient(ClassNumber(1), 0);
    gPacket = Object_NewTransient(kTimeoutSemaphoreClass, 0);
    Semaphore_SetReleaseCount(gPacket, 0);
    // These variables outlive a single test, so each fixture starts them afresh.
    gReadFailure = nilObject;
    gHandled = gReads = 0;
    gOtherRan = false;
    // Created last, when its class, its size and the exceptions are all in place.
    server = Object_NewTransient(kTestPacketServerClass, 0);
  }

  static std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
    std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
    return entries;
  }
  // Read from the server at each call, so a check sees the list as it stands at that moment.
  RAMReference List() const { return RAMReference(ReadWordField(server, f::kActorList)); }
  uint32_t Actors() const { return list_support::CountOf(List()); }
  // Counts the holder of the read turn together with those queued for it.
  uint32_t Readers() const { return ReadWordField(server, f::kNumberReaders); }
  // Adds a reader without going through SetEnabled, so a test can have as many as it likes. The
  // parameters live on this stack and are needed only while the actor is being created.
  RAMReference NewReader() {
    NewPDUActorParameters parameters{server};
    return Object_NewTransient(kPDUActorClass, HostWord(&parameters));
  }

  RAMReference server;
};

TEST_F(PDUServerTest, EnablingStartsOneReaderActorAtPriorityZeroOnItsOwnStack) {
  EXPECT_EQ(ReadWordField(server, f::kMaxNumberReaders), kMostPendingReaders);
  // The actor is created and listed by this call but has not run yet. It takes the read turn only
  // at RunNextFromHost below.
  ObjectMethod(server.Value(), OperationNumber(operation_SetEnabled), Arguments(1u));
  ASSERT_EQ(Actors(), 1u);
  const RAMReference actor = list_support::AtOf(List(), 1);
  EXPECT_TRUE(Object_Implements(actor, kPDUActorClass));
  // The priority is a signed 16-bit field, so it is narrowed before the comparison.
  EXPECT_EQ(int16_t(Board::Load16(Locator::Of(actor).BlockPointer() + Actor::priorityOffset)), kPDUActorPriority);
  EXPECT_EQ(ReadWordField(actor, kPDUActorTargetOffset), server.Value());
  ObjectMethod(server.Value(), OperationNumber(operation_SetEnabled), Arguments(0u));
  EXPECT_EQ(Actors(), 1u) << "off starts nothing";
  RunNextFromHost();
  EXPECT_EQ(Readers(), 1u) << "the reader waits for a packet";
}

TEST_F(PDUServerTest, AReaderBackFromAPacketEndsWhenTwoOthersWaitForTheTurn) {
  struct Case {
    uint32_t waiters;  // other callers of ExclusiveReader queued behind the reader
    uint32_t reads;    // the reader's reads once the packet is handled
    uint32_t actors;
  };
  // With two waiters, three callers are counted. The reader handles its packet and gives up the
  // turn, which leaves two, enough for it to end after 1 read with no actor left. With one waiter
  // only one is left, so the reader stays and starts its second read.
  for (const Case c : {Case{2, 1, 0}, Case{1, 2, 1}}) {
    SCOPED_TRACE(c.waiters);
    // Both counts start again, so that each case is judged by its own reads alone.
    gReads = gHandled = 0;
    NewReader();
    RunNextFromHost();
    EXPECT_EQ(Readers(), 1u);
    for (uint32_t i = 0; i < c.waiters; ++i)
      NewActor([&] {
        ObjectMethod(server.Value(), sop::kExclusiveReader);
        ObjectMethod(server.Value(), sop::kEndExclusiveReader);
      });
    RunNextFromHost();
    // The reader holds the turn while it waits for its packet, so the others are stuck behind it
    // and all of them are counted.
    EXPECT_EQ(Readers(), 1 + c.waiters);
    Semaphore_Release(gPacket);
    RunNextFromHost();
    EXPECT_EQ(gHandled, 1u);
    EXPECT_EQ(gReads, c.reads);
    EXPECT_EQ(Actors(), c.actors);
    // Ends the reader that the second case leaves waiting, so that neither case hands an actor on.
    ObjectMethod(server.Value(), sop::kAbort);
    RunNextFromHost();
    EXPECT_TRUE(AllEnded());
    // An abort leaves both turn semaphores failed, and every later caller would fail too. Clearing
    // them, and setting the count to 0 below, lets the same server be used again.
    for (uint32_t offset : {f::kReadSemaphore, f::kWriteSemaphore})
      TimeoutSemaphore_ClearFail(RAMReference(ReadWordField(server, offset)));
    WriteWordField(server, f::kNumberReaders, 0);
  }
  // A reader that finds enough others already pending ends at once.
  NewReader();
  // Of the three readers, the first takes the turn and the second queues, which makes two pending.
  // The third finds that enough and leaves, so two actors remain.
  NewReader();
  NewReader();
  RunNextFromHost();
  EXPECT_EQ(Actors(), 2u);
  EXPECT_EQ(Readers(), 2u);
}

TEST_F(PDUServerTest, AbortEndsTheReadersAndFailsEveryWaiterAndLaterWriter) {
  NewReader();
  NewReader();
  RAMReference writerFailure;
  // It is never given back, so the actor's request below has to wait and can end only through the
  // abort.
  ObjectMethod(server.Value(), sop::kExclusiveWriter);  // the host holds the write turn
  // Try catches the failure inside the actor and stores it for the host to look at after the actor
  // has ended.
  NewActor([&] { writerFailure = Try([&] { ObjectMethod(server.Value(), sop::kExclusiveWriter); }); });
  RunNextFromHost();
  EXPECT_EQ(Actors(), 2u);
  ObjectMethod(server.Value(), sop::kAbort);
  // Checked before the actors run again, so it shows that the abort itself empties the list.
  EXPECT_EQ(Actors(), 0u);
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(writerFailure, iServerAborted);
  // A writer that comes after the abort fails at once. If the failure did not last, the host would
  // wait here for the turn it already holds.
  EXPECT_EQ(Try([&] { ObjectMethod(server.Value(), sop::kExclusiveWriter); }), iServerAborted);
  EXPECT_EQ(gHandled, 0u);
}

TEST_F(PDUServerTest, AReaderWhoseReadIsAbortedAbortsItsServerAndEndsByReturning) {
  NewReader();
  NewReader();
  RunNextFromHost();
  EXPECT_EQ(Actors(), 2u);
  // Set only now, when the first reader is past the check and waits for its packet, and the second
  // is queued for the turn. Set any earlier, it would have made the first read fail and no packet
  // would be finished.
  gReadFailure = iServerAborted;
  Semaphore_Release(gPacket);  // the first reader finishes its packet, then fails
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_EQ(Actors(), 0u);
  // Nobody has taken the write turn in this test, so the failure can come only from the abort that
  // the reader started.
  EXPECT_EQ(Try([&] { ObjectMethod(server.Value(), sop::kExclusiveWriter); }), iServerAborted);
}

TEST_F(PDUServerTest, AFailureThatRecursAtOnceLetsTheOtherActorsRunBeforeTheNextTry) {
  // An object of its own, neither the abort nor the termination exception, so the reader takes it
  // for an ordinary failure and tries again.
  gReadFailure = Object_NewTransient(ClassNumber(1), 0);
  NewReader();
  NewActor([] { gOtherRan = true; });
  RunNextFromHost();
  EXPECT_TRUE(AllEnded());
  EXPECT_TRUE(gOtherRan);
  // The first read fails with the test's failure, the other actor then runs and sets gOtherRan,
  // and the second read raises the termination. A reader that never gave way would be stopped only
  // at its 51st read, and this count would show it, although gOtherRan would be true by then as
  // well.
  EXPECT_EQ(gReads, 2u) << "one failed try, then the other actor, then the end";
}

TEST_F(PDUServerTest, WhatNoServiceGivesFailsWithCannotDoThatYet) {
  // The test server defines none of these seven, so each call reaches the service interface's own
  // routine.
  for (OperationNumber operation : {vop::kOpen, vop::kClose, vop::kRegisterClient, vop::kUnregisterClient,
                                    vop::kMaximumWritePDUSize, vop::kMaximumReadPDUSize, vop::kRecommendedWritePDUSize}) {
    SCOPED_TRACE(operation.Value());
    EXPECT_EQ(Try([&] { ObjectMethod(server.Value(), operation, Arguments(0u, 0u)); }), iCannotDoThatYet);
  }
}

}  // namespace
