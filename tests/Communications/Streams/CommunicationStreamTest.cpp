// The connection state of a communication stream, its abort passed to and
// asked of a target that is one too, and the byte-wise callback loops over
// a test stream's own Read and Write.
#include "Communications/Streams/CommunicationStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Hardware/Servers/HardwareStream.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

namespace op = communication_stream_operations;
namespace hf = hardware_stream_fields;

// Stands in for a real line at the bottom of a stream: it supplies Read and Write, and everything
// else comes from the classes above it.
constexpr ClassNumber kByteLineClass{2032};
// These four codes lie outside the 23700 to 23709 that the serial server world keeps for itself,
// so the two sets do not collide.
constexpr CodeWord kLineRead = SystemCode(23720);
constexpr CodeWord kLineWrite = SystemCode(23721);
constexpr CodeWord kKeepUntilDot = SystemCode(23722);
constexpr CodeWord kGiveText = SystemCode(23723);

// What the routines below read and record is kept in globals, since the routines capture nothing.
// All streams of the class share it: two byte lines read from the same queue.
std::deque<uint8_t> gIncoming;
std::string gWritten;
// Has one entry for each Write call. gWritten alone could not tell three writes of one byte from a
// single write of three.
std::vector<uint32_t> gWriteSizes;
std::string gKept;
std::string gText;

// Throws if the name is not in the table, so InstallStreamRoutines has to run first.
CodeWord Code(const char* name) { return NativeCodeTable::RoutineNames().at(name); }
MethodEntry Native(OperationNumber operation, const char* name) { return NativeEntry(operation.Value(), Code(name)); }

class CommunicationStreamTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // Builds the classes from the top down: the hardware stream with its fields, the communication
  // stream under test, then the byte line. The stream itself is made last, when its class has both
  // operations and a size.
  CommunicationStreamTest() {
    InstallStreamRoutines();
    // Target and state are plain fields with a getter and a setter each. The tests use them to
    // link streams and to look at the state word without passing through the routines under test.
    std::vector<MethodEntry> hardware = {MethodEntry::Make(0, kStreamTargetOperation.Value(), hf::kTarget),
                                         MethodEntry::Make(1, kStreamSetTargetOperation.Value(), hf::kTarget),
                                         MethodEntry::Make(0, kStateOperation.Value(), hf::kState),
                                         MethodEntry::Make(1, kSetStateOperation.Value(), hf::kState)};
    std::sort(hardware.begin(), hardware.end(), &CompareMethodEntries);
    world.classes.DefineClass(kHardwareStreamClass, {.precedence = {1}, .operations = hardware});
    std::vector<MethodEntry> communication;
    for (const auto& [operation, name] : std::vector<std::pair<OperationNumber, const char*>>{
             {op::kConnect, "CommunicationStream_Connect"},
             {op::kDisconnect, "CommunicationStream_Disconnect"},
             {op::kAbort, "CommunicationStream_Abort"},
             {op::kClearAbort, "CommunicationStream_ClearAbort"},
             {op::kReadWithCallback, "CommunicationStream_ReadWithCallback"},
             {op::kWriteWithCallback, "CommunicationStream_WriteWithCallback"},
             {op::kAborted, "CommunicationStream_Aborted"},
             {op::kCanConnect, "CommunicationStream_CanConnect"},
             {op::kConnected, "CommunicationStream_Connected"}})
      communication.push_back(Native(operation, name));
    std::sort(communication.begin(), communication.end(), &CompareMethodEntries);
    world.classes.DefineClass(kCommunicationStreamClass, {.precedence = {212, 1}, .operations = communication});
    // Hands over at most the number of bytes asked for and returns how many there were. An empty
    // queue gives 0 at once and does not wait, so a test must queue enough bytes beforehand.
    NativeCodeTable::RegisterSystemRoutine(kLineRead, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      uint8_t* bytes = HostPointer<uint8_t*>(a.words[0]);
      uint32_t n = 0;
      for (; n < uint32_t(a.words[1]) && !gIncoming.empty(); ++n) {
        bytes[n] = gIncoming.front();
        gIncoming.pop_front();
      }
      return n;
    });
    NativeCodeTable::RegisterSystemRoutine(kLineWrite, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gWritten.append(HostPointer<const char*>(a.words[0]), size_t(a.words[1]));
      gWriteSizes.push_back(uint32_t(a.words[1]));
      return 0;
    });
    // Callback for reading: a nonzero answer asks for more, 0 ends the loop. The byte is kept
    // before the answer is given, so the dot itself ends up in gKept and in the count.
    NativeCodeTable::RegisterSystemRoutine(kKeepUntilDot, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const char byte = char(*HostPointer<const uint8_t*>(a.words[0]));
      gKept.push_back(byte);
      return byte == '.' ? 0 : 1;
    });
    // Callback for writing: it stores one byte and answers 1, or answers 0 with nothing stored
    // once the text is used up. For "xyz" it is asked four times and gives three bytes.
    NativeCodeTable::RegisterSystemRoutine(kGiveText, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      if (gText.empty()) return 0;
      *HostPointer<uint8_t*>(a.words[0]) = uint8_t(gText.front());
      gText.erase(0, 1);
      return 1;
    });
    std::vector<MethodEntry> line = {NativeEntry(kStreamReadOperation.Value(), kLineRead),
                                     NativeEntry(kStreamWriteOperation.Value(), kLineWrite)};
    std::sort(line.begin(), line.end(), &CompareMethodEntries);
    // Only Read and Write are defined here. Connecting, aborting and the callback loops are found
    // through the precedence, so the tests run the communication stream's own routines.
    world.classes.DefineClass(kByteLineClass, {.precedence = {2413, 212, 1}, .operations = line});
    // Gives each instance room for the target and state fields, which the accessors reach by
    // offset.
    world.SetFixedWords(kByteLineClass, hf::kFixedWords);
    // The globals outlive a test, so each one starts by emptying them.
    gIncoming.clear();
    gWritten.clear();
    gWriteSizes.clear();
    gKept.clear();
    gText.clear();
    stream = Object_NewTransient(kByteLineClass, 0);
  }

  // Keeps only the low byte, which holds the yes or no of the answer; StateOf compares the whole
  // word.
  static uint32_t Ask(RAMReference s, OperationNumber operation) { return uint32_t(ObjectMethod(s.Value(), operation)) & 0xFF; }
  static uint32_t StateOf(RAMReference s) { return uint32_t(ObjectMethod(s.Value(), kStateOperation)); }

  RAMReference stream;
};

TEST_F(CommunicationStreamTest, TheStateWordIsTheConnectionState) {
  struct Step {
    OperationNumber operation;
    uint32_t state;
    bool connected, canConnect, aborted;
  };
  // The steps run on one stream, each starting from the state the last one left. An aborted stream
  // may connect just as a disconnected one may; being connected is what rules it out.
  const Step steps[] = {
      {op::kConnect, kStreamConnected, true, false, false},
      {op::kAbort, kStreamAborted, false, true, true},
      {op::kClearAbort, kStreamDisconnected, false, true, false},
      {op::kConnect, kStreamConnected, true, false, false},
      {op::kDisconnect, kStreamDisconnected, false, true, false},
  };
  // A new stream counts as disconnected before any operation has been sent to it.
  EXPECT_EQ(StateOf(stream), kStreamDisconnected);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.operation.Value());
    ObjectMethod(stream.Value(), s.operation);
    EXPECT_EQ(StateOf(stream), s.state);
    EXPECT_EQ(Ask(stream, op::kConnected), s.connected ? 1u : 0u);
    EXPECT_EQ(Ask(stream, op::kCanConnect), s.canConnect ? 1u : 0u);
    EXPECT_EQ(Ask(stream, op::kAborted), s.aborted ? 1u : 0u);
  }
}

// Checks both directions: abort and clear travel down to the target, while the question whether
// the stream is aborted is answered from below.
TEST_F(CommunicationStreamTest, AnAbortReachesATargetThatIsACommunicationStreamAndIsAskedOfIt) {
  const RAMReference below = Object_NewTransient(kByteLineClass, 0);
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(below.Value()));
  ObjectMethod(stream.Value(), op::kAbort);
  EXPECT_EQ(StateOf(below), kStreamAborted);
  EXPECT_EQ(StateOf(stream), kStreamAborted);
  // Clears the target alone. The upper stream was aborted too, yet it now answers no, because its
  // target is asked in its place.
  ObjectMethod(below.Value(), op::kClearAbort);
  EXPECT_EQ(Ask(stream, op::kAborted), 0u) << "the target answers for it";
  // Aborts the target again so that the clear sent to the upper stream has something to undo
  // below.
  ObjectMethod(below.Value(), op::kAbort);
  ObjectMethod(stream.Value(), op::kClearAbort);
  EXPECT_EQ(StateOf(below), kStreamDisconnected);
  // A target that is no communication stream is left alone.
  const RAMReference plain = Object_NewTransient(ClassNumber(1), 0);
  // The new target is a bare object of class 1 with no abort operation. The stream was cleared
  // just before, so the 1 expected below can only come from this abort and the stream's own state.
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(plain.Value()));
  ObjectMethod(stream.Value(), op::kAbort);
  EXPECT_EQ(Ask(stream, op::kAborted), 1u);
}

TEST_F(CommunicationStreamTest, TheCallbackLoopsReadAndWriteOneByteAtATimeOrGoToTheTarget) {
  for (char c : std::string("ab.cd.")) gIncoming.push_back(uint8_t(c));
  // The loop takes a, b and the dot, where the callback answers 0, so it returns 3. The other
  // three bytes must still be queued: a loop that read ahead in larger pieces would have taken
  // them as well.
  EXPECT_EQ(uint32_t(ObjectMethod(stream.Value(), op::kReadWithCallback, Arguments(kKeepUntilDot, 0u))), 3u);
  EXPECT_EQ(gKept, "ab.");
  EXPECT_EQ(gIncoming.size(), 3u);
  gText = "xyz";
  ObjectMethod(stream.Value(), op::kWriteWithCallback, Arguments(kGiveText, 0u));
  EXPECT_EQ(gWritten, "xyz");
  // One Write for each byte, and none for the callback's last answer of 0.
  EXPECT_EQ(gWriteSizes, (std::vector<uint32_t>{1, 1, 1}));

  // Above a communication stream both forms are the target's.
  const RAMReference above = Object_NewTransient(kByteLineClass, 0);
  ObjectMethod(above.Value(), kStreamSetTargetOperation, Arguments(stream.Value()));
  gKept.clear();
  // Continues with the "cd." left over from the first read, and the count comes back unchanged
  // through the upper stream.
  EXPECT_EQ(uint32_t(ObjectMethod(above.Value(), op::kReadWithCallback, Arguments(kKeepUntilDot, 0u))), 3u);
  EXPECT_EQ(gKept, "cd.");
  gText = "q";
  // Write appends, so the earlier "xyz" has to go before the next comparison.
  gWritten.clear();
  ObjectMethod(above.Value(), op::kWriteWithCallback, Arguments(kGiveText, 0u));
  EXPECT_EQ(gWritten, "q");
}

}  // namespace
