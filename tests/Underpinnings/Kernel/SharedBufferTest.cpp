// The shared buffer between a writer and a reader actor on the real
// scheduler and timeout semaphores.
#include "Underpinnings/Kernel/SharedBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using namespace semaphore_world;
using namespace shared_buffer_fields;

// Tests compare exceptions by reference, so objects of one class without any fields are enough to
// tell two failures apart.
constexpr ClassNumber kTestExceptionClass{1396};

class SharedBufferTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  SharedBufferTest() {
    world.SetFixedWords(kSharedBufferClass, kWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.SetFixedWords(kTestExceptionClass, 0);
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    // The global is pointed at an object of the test's own, so that a failure with it can be told
    // from nil and from `other`.
    iErrorConnectionTerminated = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    other = world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
    // The raw addresses of two 256-byte blocks are kept for the whole test; a test may not read or
    // write past 256 bytes from either.
    source = Locator::Of(world.classes.World().NewObject(ClassNumber(1), 256)).BlockPointer();
    destination = Locator::Of(world.classes.World().NewObject(ClassNumber(1), 256)).BlockPointer();
    // 13 is odd, so i * 13 + 7 modulo 256 gives every byte value exactly once: 7, 20, 33 and so
    // on. A byte lost, doubled or out of order therefore shows in the comparison.
    for (uint32_t i = 0; i < 256; ++i) Board::Store8(source + i, uint8_t(i * 13 + 7));
  }

  static RAMReference New(uint32_t size) { return NewSharedBuffer(gCurrentCluster, size); }
  static void Write(RAMReference b, Address from, uint32_t count) {
    ObjectMethod(b.Value(), kSharedBufferWriteOperation, Arguments(from.Value(), count));
  }
  static uint32_t Read(RAMReference b, Address to, uint32_t count) {
    return uint32_t(ObjectMethod(b.Value(), kSharedBufferReadOperation, Arguments(to.Value(), count)));
  }
  static uint32_t Held(RAMReference b) { return uint32_t(ObjectMethod(b.Value(), kByteCountOperation)); }
  // Reads a field straight from the buffer's fixed fields, so that head, tail and the waiting
  // flags can be checked without an operation that might change them.
  static uint32_t FieldOf(RAMReference b, uint32_t offset) { return Board::Load32(PeekFlavor(b) + offset); }
  std::vector<uint8_t> Bytes(Address at, uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(Board::Load8(at + i));
    return bytes;
  }

  RAMReference other;
  Address source, destination;
};

TEST_F(SharedBufferTest, ASixteenByteRingHoldsFifteenAndAReadLetsTheWriterFinish) {
  const RAMReference b = New(16);
  EXPECT_EQ(Object_ExtraSize(b), 16u);
  NewActor([&] {
    log.push_back("writing");
    // Of the 20 bytes 15 fit, as one place of the ring stays free so that full and empty differ.
    // The writer waits with 5 bytes left to store.
    Write(b, source, 20);
    log.push_back("written");
  });
  // Asks for control to come back to the host while the writer is still waiting, so that the
  // checks can look at the buffer in that state.
  Scheduler_RequestHostControl();
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"writing"}));
  EXPECT_EQ(Held(b), 15u);
  EXPECT_EQ(FieldOf(b, kWaitingNotFull), 1u);
  uint32_t got = 0;
  // Reading 5 leaves 10 held and room for 5, exactly what the writer still has. It is woken,
  // stores them and ends, which makes 15 held again.
  NewActor([&] { got = Read(b, destination, 5); });
  RunNextFromHost();
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(log, (Log{"writing", "written"}));
  EXPECT_EQ(Held(b), 15u);
  NewActor([&] { got = Read(b, destination + 5, 15); });
  RunNextFromHost();
  EXPECT_EQ(got, 15u);
  EXPECT_EQ(Bytes(destination, 20), Bytes(source, 20));
  EXPECT_TRUE(AllEnded());
}

TEST_F(SharedBufferTest, BytesComeOutInOrderAcrossTheRingsEndAndAnEmptyRingStartsAgainAtZero) {
  const RAMReference b = New(16);
  // The test reads and writes from the host, where no actor could wait, so a write must always
  // find room and a read enough bytes.
  Write(b, source, 10);
  EXPECT_EQ(Read(b, destination, 10), 10u);
  EXPECT_EQ(FieldOf(b, kHead), 10u);
  Write(b, source + 10, 3);  // empty, nobody waiting: from index 0 again
  EXPECT_EQ(FieldOf(b, kTail), 0u);
  EXPECT_EQ(FieldOf(b, kHead), 3u);
  // Chunks that straddle the end, and one that ends exactly at it.
  uint32_t written = 13, read = 10;
  // Of the 3 bytes held 2 are taken, so one is left over when the loop begins: 13 written, 12
  // read.
  EXPECT_EQ(Read(b, destination + read, 2), 2u);
  read += 2;
  // The first chunk joins the byte left over, 1 + 12 = 13, and each round then reads all that is
  // held. So no write meets more than the 15 bytes of room, and the 70 bytes written in the end
  // stay inside the source block.
  for (uint32_t chunk : {12u, 7u, 13u, 1u, 15u, 9u}) {
    SCOPED_TRACE(chunk);
    Write(b, source + written, chunk);
    written += chunk;
    EXPECT_EQ(Held(b), written - read);
    const uint32_t take = written - read;
    EXPECT_EQ(Read(b, destination + read, take), take);
    read += take;
    EXPECT_LT(FieldOf(b, kHead), 16u);
  }
  EXPECT_EQ(Bytes(destination, read), Bytes(source, read));
}

TEST_F(SharedBufferTest, AfterTheEndOfTransferReadsDrainTheRingAndAnswerShortCounts) {
  const RAMReference b = New(16);
  Write(b, source, 4);
  // The argument 0 marks the end without terminating the buffer: what is held can still be read,
  // and a read that asks for 10 answers the 4 there are instead of waiting.
  ObjectMethod(b.Value(), kSetEndOfTransferOperation, Arguments(0));
  EXPECT_EQ(ObjectMethod(b.Value(), kEndOfTransferOperation), 1u);
  EXPECT_EQ(Read(b, destination, 10), 4u);
  EXPECT_EQ(Bytes(destination, 4), Bytes(source, 4));
  EXPECT_EQ(Read(b, destination, 10), 0u);
  Write(b, source, 2);  // writes are still taken
  EXPECT_EQ(Read(b, destination, 10), 2u);
}

TEST_F(SharedBufferTest, AWaitingReaderIsWokenByTheEndOfTransfer) {
  struct Case {
    bool terminate;
    uint32_t before;  // bytes written before the reader waits
    uint32_t answer;
  };
  // The reader asks for 10 bytes, more than any case has written, so it waits in all three. The
  // end of transfer then lets it answer with what there is: 3 in the second case, 0 in the others.
  for (Case c : {Case{true, 0, 0}, Case{false, 3, 3}, Case{false, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.terminate << " " << c.before);
    const RAMReference b = New(16);
    if (c.before != 0) Write(b, source, c.before);
    // No read of 10 bytes can answer 99, so finding it unchanged shows that Read has not returned.
    uint32_t got = 99;
    NewActor([&] { got = Read(b, destination, 10); });
    Scheduler_RequestHostControl();
    RunNextFromHost();
    EXPECT_EQ(got, 99u);  // waiting
    EXPECT_EQ(FieldOf(b, kWaitingNotEmpty), 1u);
    ObjectMethod(b.Value(), kSetEndOfTransferOperation, Arguments(c.terminate ? 1 : 0));
    RunNextFromHost();
    EXPECT_EQ(got, c.answer);
    EXPECT_TRUE(AllEnded());
    if (c.terminate) {
      EXPECT_EQ(Read(b, destination, 10), 0u);  // and so does every later read
      // After a termination a read answers 0 quietly, but asking for the byte count fails with the
      // exception.
      EXPECT_EQ(Try([&] { Held(b); }), iErrorConnectionTerminated);
    }
  }
}

TEST_F(SharedBufferTest, AnotherExceptionFailsTheWaitingReaderAndLaterOperations) {
  const RAMReference b = New(16);
  RAMReference failure;
  NewActor([&] { failure = Try([&] { Read(b, destination, 4); }); });
  Scheduler_RequestHostControl();
  RunNextFromHost();
  // Called from the host, this stores the exception and releases the reader; the failure comes out
  // of the reader's own Read when it runs next.
  ObjectMethod(b.Value(), kSharedBufferReleaseAndFailOperation, Arguments(other.Value()));
  RunNextFromHost();
  EXPECT_EQ(failure, other);
  // The exception stays in the buffer, so an operation that never waited fails with it too.
  EXPECT_EQ(Try([&] { Write(b, source, 1); }), other);
  // Nobody waiting: the exception is only stored.
  const RAMReference quiet = New(16);
  ObjectMethod(quiet.Value(), kSharedBufferReleaseAndFailOperation, Arguments(other.Value()));
  EXPECT_EQ(Try([&] { Read(quiet, destination, 1); }), other);
  EXPECT_TRUE(AllEnded());
}

TEST_F(SharedBufferTest, AWriterFacingAFullRingWithoutItsSemaphoreFailsInsteadOfSpinning) {
  const RAMReference b = New(8);
  // A ring of 8 is full with 7 bytes, and the host can write them without waiting.
  Write(b, source, 7);
  const RAMReference notFull(FieldOf(b, kNotFullSemaphore));
  // Clearing the reference leaves the writer nothing to wait on. The change to the field is made
  // between the begin and the end of a modification.
  Board::Store32(BeginModifyFlavor(b) + kNotFullSemaphore, 0);
  Object_EndModifyFields(b);
  // With no room and no semaphore, trying again could go on forever, so the write fails and the 7
  // bytes already held remain.
  EXPECT_EQ(Try([&] { Write(b, source, 3); }), iErrorConnectionTerminated);
  EXPECT_EQ(Held(b), 7u);  // nothing lost
  (void)notFull;
  // A ring of one byte has no room at all, since one place stays free. The check compares only
  // whether the two references are nil.
  const RAMReference tiny = New(1);
  EXPECT_EQ(Try([&] { Write(tiny, source, 1); }).IsNil(), iCannotUseParameters.IsNil());
}

}  // namespace
