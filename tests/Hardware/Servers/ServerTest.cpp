// The servers' base classes: the instance limit of a server's Init, and a
// hardware stream's rates and its pattern search with time-out.
#include "Hardware/Servers/Server.h"

#include <gtest/gtest.h>

#include "Hardware/Servers/HardwareStream.h"
#include "ServerWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace server_world;
namespace f = hardware_stream_fields;

// The helpers go through ObjectMethod and not straight to the C++ routines, so the tests also
// cover the method tables that ServerWorld builds, with their automatic field accessors.
class ServerTest : public ::testing::Test, public ServerWorld {
 protected:
  static RAMReference NewStream() { return Object_NewTransient(kScriptedStreamClass, 0); }
  // The two overloads follow the shape of the accessors: without a value the operation's result
  // comes back, with one the result is dropped.
  static uint32_t Call(RAMReference object, OperationNumber operation) {
    return uint32_t(ObjectMethod(object.Value(), operation));
  }
  static void Call(RAMReference object, OperationNumber operation, uint32_t value) {
    ObjectMethod(object.Value(), operation, Arguments(value));
  }
  // The pattern is passed as a host address and a length. The vector has to stay alive during the
  // call, which the reference parameter ensures, even for a braced list written at the call.
  static bool Search(RAMReference stream, const std::vector<uint8_t>& pattern, uint32_t timeout) {
    return ObjectMethod(stream.Value(), kSearchWithTimeoutOperation,
                        Arguments(HostWord(pattern.data()), uint32_t(pattern.size()), timeout)) != 0;
  }
};

TEST_F(ServerTest, InitRefusesAServerOnceItsInstancesReachTheMaximumOfOne) {
  struct Case {
    uint32_t instances;
    bool refused;
  };
  // The case with 2 instances shows that the limit is tested as "at or above", not as "equal to
  // one".
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    SCOPED_TRACE(c.instances);
    gInstances = c.instances;
    RAMReference made;
    // Try hands back the raised failure object, or nil when nothing was raised. A raise leaves the
    // lambda before the assignment, so `made` stays nil in the refused cases.
    const RAMReference failure = Try([&] { made = Object_NewTransient(kCountedServerClass, 0); });
    if (c.refused) {
      ASSERT_FALSE(failure.IsNil());
      EXPECT_EQ(failure, iCannotAllocateServer) << "the one failure object of this boot";
      EXPECT_TRUE(made.IsNil());
    } else {
      EXPECT_TRUE(failure.IsNil());
      EXPECT_TRUE(Object_HasObject(made.Value()));
    }
  }
  // The failure object is remembered here so that the next refusal can be compared with it by
  // identity.
  const RAMReference first = iCannotAllocateServer;
  gInstances = 1;
  EXPECT_EQ(Try([&] { Object_NewTransient(kCountedServerClass, 0); }), first) << "made once, raised again";
}

TEST_F(ServerTest, TheRatesAreTheStreamsFieldsAndTheBitRateIsTheSmallerOfEachPair) {
  const RAMReference stream = NewStream();
  // The smaller rate is the write rate in the first pair (9600 against 19200) and the read rate in
  // the second (38400 against 57600), so a routine that looked at one side alone would fail one of
  // the two checks.
  Call(stream, kSetReadRateOperation, 19200);
  Call(stream, kSetWriteRateOperation, 9600);
  Call(stream, kSetMaxReadRateOperation, 38400);
  Call(stream, kSetMaxWriteRateOperation, 57600);
  EXPECT_EQ(ReadWordField(stream, f::kReadRate), 19200u);
  EXPECT_EQ(ReadWordField(stream, f::kWriteRate), 9600u);
  EXPECT_EQ(Call(stream, kBitRateOperation), 9600u);
  EXPECT_EQ(Call(stream, kMaxBitRateOperation), 38400u);
  Call(stream, kSetMaxBitRateOperation, 115200);
  EXPECT_EQ(ReadWordField(stream, f::kMaxReadRate), 115200u);
  EXPECT_EQ(ReadWordField(stream, f::kMaxWriteRate), 115200u);
}

TEST_F(ServerTest, SetBitRateSetsTheTargetsRatesFirstAndWithoutATargetOnlyItsOwn) {
  const RAMReference alone = NewStream();
  Call(alone, kSetBitRateOperation, 2400);
  EXPECT_EQ(Call(alone, kReadRateOperation), 2400u);
  EXPECT_EQ(Call(alone, kWriteRateOperation), 2400u);
  EXPECT_EQ(Call(alone, kBitRateOperation), 2400u);

  const RAMReference target = NewStream();
  const RAMReference stream = NewStream();
  // The target is written straight into the field, so the test depends on SetBitRate reading that
  // field and not on the SetTarget accessor.
  WriteReferenceField(stream, f::kTarget, target);
  Call(stream, kSetBitRateOperation, 14400);
  for (RAMReference s : {stream, target}) {
    EXPECT_EQ(ReadWordField(s, f::kReadRate), 14400u);
    EXPECT_EQ(ReadWordField(s, f::kWriteRate), 14400u);
  }
  EXPECT_EQ(ReadWordField(alone, f::kReadRate), 2400u) << "another stream keeps its rates";
}

TEST_F(ServerTest, SearchWithTimeoutFindsAPatternSplitAcrossReadsAndOnlyWhenWhollyRead) {
  struct Case {
    const char* what;
    std::vector<uint8_t> arriving;
    std::vector<uint8_t> pattern;
    bool found;
    size_t left;  // bytes not read when the search ends
  };
  // A successful search stops at the byte that completes the match. In the first case that is
  // '\r', the fourth of five bytes, so 'y' is left. An empty pattern matches at once and leaves
  // both bytes unread.
  const Case cases[] = {
      {"in the middle", {'x', 'O', 'K', '\r', 'y'}, {'O', 'K', '\r'}, true, 1},
      {"at the very start", {'O', 'K'}, {'O', 'K'}, true, 0},
      {"never", {'O', 'X', 'K'}, {'O', 'K'}, false, 0},
      // The window starts zeroed: a pattern of zeros is seen only once that
      // many bytes have arrived.
      {"zeros after one zero", {0}, {0, 0}, false, 0},
      {"zeros after two", {0, 0, 7}, {0, 0}, true, 1},
      {"an empty pattern", {1, 2}, {}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference stream = NewStream();
    // The bytes are scripted anew for each case, so what an earlier search left behind cannot
    // count in `left`.
    gBytes.assign(c.arriving.begin(), c.arriving.end());
    EXPECT_EQ(Search(stream, c.pattern, 500), c.found);
    EXPECT_EQ(gBytes.size(), c.left);
  }
}

TEST_F(ServerTest, SearchWithTimeoutEndsWhenTheTimeHasPassedYieldingOnlyAboveOneSecond) {
  // The values 1000 and 1001 lie on either side of the limit above which the search yields, so
  // they pin it down exactly.
  for (const uint32_t timeout : {300u, 1000u, 1001u, 3000u}) {
    SCOPED_TRACE(timeout);
    const RAMReference stream = NewStream();
    gBytes.clear();
    gCountCalls = 0;
    gBusyCursorDrives = 0;
    // Time here is the virtual clock, which ScriptedCount moves on at each idle poll; the test
    // itself does not wait for 3 seconds.
    const uint32_t start = Now();
    EXPECT_FALSE(Search(stream, {'O', 'K'}, timeout));
    const uint32_t waited = Now() - start;
    EXPECT_GE(waited, timeout);
    EXPECT_LT(waited, timeout + 20) << "one idle poll lets 10 ms pass";
    // Each idle poll is worth 10 ms, so a time-out of 300 needs at least 30 of them.
    EXPECT_GE(gCountCalls, timeout / 10);
    // Each idle poll above one second lets the others run and drives the
    // cursor; at one second or less the search only polls.
    EXPECT_EQ(gBusyCursorDrives, timeout > 1000 ? gCountCalls : 0u);
  }
}

TEST_F(ServerTest, SearchWithTimeoutRefusesAPatternLongerThanItsWindowReadingNothing) {
  const RAMReference stream = NewStream();
  // The stream holds nothing but 'a', so the overlong pattern would match if it were let through;
  // the refusal can come from its length alone.
  gBytes.assign(80, 'a');
  const std::vector<uint8_t> fits(kSearchWindowSize, 'a');
  const std::vector<uint8_t> tooLong(kSearchWindowSize + 1, 'a');
  EXPECT_FALSE(Search(stream, tooLong, 500));
  EXPECT_EQ(gBytes.size(), 80u);
  // The same stream still works after the refusal, and a pattern of exactly the window's size is
  // found after that many bytes.
  EXPECT_TRUE(Search(stream, fits, 500));
  EXPECT_EQ(gBytes.size(), 80u - kSearchWindowSize);
}

}  // namespace
