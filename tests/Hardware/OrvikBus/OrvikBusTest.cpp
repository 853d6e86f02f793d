// The bus object over the engine and a scripted chain: enumeration, the
// information record as the peripheral sends it, block lengths, the
// current limit, failures and the supply, the clients' transfers and the
// SCSI target client. The client classes are the system's own, entered
// with their routines by name; the class list and the announcements are
// test objects that record what they are sent. (This world has no text
// layer: the clients' texts are nil here.)
#include "Hardware/OrvikBus/OrvikBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"
#include "Hardware/OrvikBus/OrvikBusATKeyboard.h"
#include "Hardware/OrvikBus/OrvikBusActor.h"
#include "Hardware/OrvikBus/OrvikBusClient.h"
#include "Hardware/OrvikBus/OrvikBusExceptions.h"
#include "Hardware/OrvikBus/OrvikBusInformation.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "OrvikBusWorld.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

// BuiltInHeader.h is included once for each generated header, with this macro set just before it
// to name the one wanted. The macro has to be undefined again by the time the next name is set,
// since C++ does not allow redefining a macro with a different value.
#define TAVEL_GENERATED_HEADER "OrvikBus.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OrvikBusATKeyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace orvik_bus_world;
namespace cop = orvik_bus_client_operations;
namespace cf = orvik_bus_client_fields;
using server_world::Native;
using server_world::ServerWorld;

constexpr ClassNumber kRecordingListClass{2327};  // the test's class list and announcement
constexpr CodeWord kRecordFirst = SystemCode(42040);

// The class list's entries and what was announced, in order.
std::vector<uint32_t> gListed;
// Holds the receivers of the announce operation, not its arguments, so a test compares it with the
// value of the announcement object it installed.
std::vector<uint32_t> gAnnounced;

// Stores v big-endian at byte offset at: 0x01020304 becomes 01 02 03 04. The four bytes must
// already exist, because nothing here grows the vector.
void PutWord(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// The bus moves whole words: a peripheral pads what it sends.
std::vector<uint8_t> Padded(std::vector<uint8_t> b) {
  // Rounds up to the next multiple of 4 and fills with zeros: 99 bytes become 100, and 100 stay
  // 100.
  b.resize((b.size() + 3) & ~size_t(3), 0);
  return b;
}

// An information record as a peripheral sends it: the given identifier,
// currents and latency, name "P", type "T", manufacturer "M", one client
// description (type 2/2) and the list's end, then the checksum.
std::vector<uint8_t> Record(uint32_t id, int32_t maxCurrent = 1000, int32_t typical = 500, uint32_t latency = 5000000) {
  // The zeros stand for every field not written below, among them the leading halfword and bytes
  // 60 to 79.
  std::vector<uint8_t> b(100, 0);
  b[3] = 98;
  PutWord(b, 4, id);
  // These ten words fill offsets 12 to 51, with the latency seventh, at offset 36. The two
  // currents follow at 52 and 56.
  const uint32_t limits[10] = {100000, 10000, 50000, 1000, 25000, 30000, latency, 0, 0, 0};
  for (uint32_t i = 0; i < 10; ++i) PutWord(b, 12 + 4 * i, limits[i]);
  PutWord(b, 52, uint32_t(maxCurrent));
  PutWord(b, 56, uint32_t(typical));
  // Each text and the client description is preceded by its own length: 1 before P, T and M, and 9
  // before the nine bytes that end in 'c'. The final 0 is a length too, and it ends the client
  // list.
  const uint8_t tail[] = {1, 'P', 1, 'T', 1, 'M', 9, 2, 2, 1, 0, 0, 1, 0, 1, 'c', 0};
  std::copy(std::begin(tail), std::end(tail), b.begin() + 80);
  // The tail takes 17 bytes from offset 80, so the record ends at 97 and its list end is at offset
  // 96. The test of broken records relies on that position.
  b.resize(97);
  // The length field leaves out the first four bytes and counts the checksum: 97 bytes plus 2 of
  // checksum, less 4, is 95. It must be set before the checksum is taken, because the sum covers
  // it.
  b[3] = 95;
  const uint16_t sum = OrvikBusChecksum(b);
  b.push_back(uint8_t(sum >> 8));
  b.push_back(uint8_t(sum));
  return Padded(b);
}

// Fixture that defines the bus and client classes in a fresh world and puts a recording list in
// the place of the class list. The scripted chain comes from OrvikBusWorld; the fixture adds
// helpers to plug peripherals into it and to catch failures.
class OrvikBusTest : public ::testing::Test, public OrvikBusWorld {
 protected:
  // The recording vectors are globals that outlive a fixture, so they are emptied first; otherwise
  // one test would see what an earlier one recorded.
  OrvikBusTest() {
    gListed.clear();
    gAnnounced.clear();
    InstallOrvikBusSCSITargetClientRoutines();
    // Registers a lambda as a system routine under its own code word and returns the method entry
    // that binds it to an operation. Each index must be used once: 0 to 4 take the code words
    // 42040 to 42044.
    const auto record = [](uint32_t index, uint32_t operation, NativeRoutine routine) {
      NativeCodeTable::RegisterSystemRoutine(kRecordFirst + index, routine);
      return NativeEntry(operation, kRecordFirst + index);
    };
    // One test class stands for the class list and for announcements.
    const std::vector<MethodEntry> list = {
        record(0, kCountOperation.Value(),
               [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gListed.size(); }),
        record(1, list_support::kAtOperationNumber.Value(),
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord { return gListed.at(a.words[0] - 1); }),
        record(2, kAnnounceOperation.Value(),
               [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                 gAnnounced.push_back(uint32_t(s));
                 return 0;
               }),
        record(3, kAddClassNumberLastOperation.Value(),
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                 gListed.push_back(uint32_t(a.words[0]));
                 return 0;
               }),
        record(4, kFindClassNumberOperation.Value(),
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                 // Positions count from 1, matching the "- 1" in the element routine above, so
                 // that 0 is free to mean that the class is not listed.
                 const auto at = std::find(gListed.begin(), gListed.end(), uint32_t(a.words[0]));
                 return at == gListed.end() ? 0 : uint32_t(at - gListed.begin()) + 1;
               }),
    };
    world.classes.DefineClass(kRecordingListClass, {.precedence = {2327, 1}, .operations = ServerWorld::Sorted(list)});
    world.SetFixedWords(kRecordingListClass, 1);
    // These are the system's own routines, so calls on a client object in the tests run the real
    // code. The two subclasses below enter just the operations they define themselves and name
    // 1216 next in their precedence for the others.
    const std::vector<MethodEntry> client = {
        Native(cop::kAttached, "OrvikBusClient_Attached"),
        Native(cop::kDetached, "OrvikBusClient_Detached"),
        Native(cop::kPeripheralRequest, "OrvikBusClient_PeripheralRequest"),
        Native(cop::kMaxCurrent, "OrvikBusClient_MaxCurrent"),
        Native(cop::kTypicalCurrent, "OrvikBusClient_TypicalCurrent"),
        Native(cop::kReadPeripheral, "OrvikBusClient_ReadPeripheral"),
        Native(cop::kWritePeripheral, "OrvikBusClient_WritePeripheral"),
        Native(cop::kSetMaximumBlockLength, "OrvikBusClient_SetMaximumBlockLength"),
    };
    world.classes.DefineClass(kOrvikBusClientClass, {.precedence = {1216, 1}, .operations = ServerWorld::Sorted(client)});
    world.SetFixedWords(kOrvikBusClientClass, kClientWords);
    const std::vector<MethodEntry> scsi = {
        Native(cop::kAttached, "OrvikBusSCSITargetClient_Attached"),
        Native(cop::kDetached, "OrvikBusSCSITargetClient_Detached"),
        Native(cop::kPeripheralRequest, "OrvikBusSCSITargetClient_PeripheralRequest"),
    };
    // Operations of the class itself are kept apart from those of its objects: the tests call them
    // through ClassMethod with the class number, before there is a client object.
    std::vector<MethodEntry> scsiClassOperations = {
        Native(OperationNumber(cop::kCanHandlePeripheral.Value()), "OrvikBusSCSITargetClient_CanHandlePeripheral"),
    };
    scsiClassOperations.push_back(Native(OperationNumber(kReinitializeClassOperation.Value()),
                                         "OrvikBusSCSITargetClient_ReinitializeClass"));
    world.classes.DefineClass(kOrvikBusSCSITargetClientClass,
                              {.precedence = {2414, 1216, 1}, .operations = ServerWorld::Sorted(scsi),
                               .classOperations = ServerWorld::Sorted(scsiClassOperations)});
    const std::vector<MethodEntry> keyboard = {
        Native(cop::kPeripheralRequest, "OrvikBusATKeyboard_PeripheralRequest"),
    };
    world.classes.DefineClass(kOrvikBusATKeyboardClass,
                              {.precedence = {1217, 1216, 1}, .operations = ServerWorld::Sorted(keyboard)});
    // Offset and size are in bytes and SetFixedWords takes words, hence the division by 4. The
    // leaf's offset already counts the inherited fields before it, so the sum is the size of the
    // whole object.
    world.SetFixedWords(kOrvikBusATKeyboardClass,
                        (_OrvikBusATKeyboard_fixedOffset_ + _OrvikBusATKeyboard_leafSize_) / 4);
    // The bus object: its fields, and the load it is given.
    world.classes.DefineClass(kOrvikBusClass, {.precedence = {1215, 1}});
    world.SetFixedWords(kOrvikBusClass, (_OrvikBus_fixedOffset_ + _OrvikBus_leafSize_) / 4);
    // The SCSI target client is given the same size as the plain client, which lets its test
    // compare the whole object over kClientWords.
    world.SetFixedWords(kOrvikBusSCSITargetClientClass, kClientWords);
    // The bus code finds its client classes through this global list. It starts empty, so a test
    // has to add a class before a peripheral can find its client.
    iOrvikBusClients = Object_NewTransient(kRecordingListClass, 0);
    // As while the bus is enumerated: no polling.
    Globals().SetBits(kPollingOff);
  }
  // These references are globals too, while the objects they name belong to this fixture's world.
  // They are set to nil so that the next test does not start with references into a world that is
  // gone.
  ~OrvikBusTest() override {
    iOrvikBusClients = iOrvikBus = nilObject;
    iOrvikBusError = iOrvikBusShutdownAlert = iOrvikBusClientCouldNotBeFound = iOrvikBusPowerLimitExceeded = nilObject;
  }
  static constexpr uint32_t kClientWords = (_OrvikBusClient_fixedOffset_ + _OrvikBusClient_leafSize_) / 4;

  // Each call makes a separate object, so a test that installs two announcements can tell from the
  // recorded value which one was sent.
  RAMReference NewAnnouncement() { return Object_NewTransient(kRecordingListClass, 0); }
  // A peripheral answering the identifier and its record.
  S::Peripheral& PlugPeripheral(uint32_t id, std::vector<uint8_t> record) {
    S::Peripheral p;
    p.id = id;
    p.info = std::move(record);
    return chain.Plug(std::move(p));
  }
  // Runs the body under Try and returns the exception it raised, or nil when it finished normally.
  // Tests compare the result with BusException of the expected kind.
  static RAMReference Failure(std::function<void()> body) { return Try([&] { body(); }); }
};

// The first frame goes to 7, where a peripheral without an address answers, and the next two carry
// the address it was given, 0.
TEST_F(OrvikBusTest, OnePeripheralIsGivenAddressZero) {
  PlugPeripheral(kSCSITargetID, Record(kSCSITargetID));
  uint32_t n = 0;
  EXPECT_TRUE(Failure([&] { n = AssignOrvikBusAddresses(nilObject, 0); }).IsNil());
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{7, 31}, {0, 24}, {0, 21}}));
  EXPECT_EQ(chain.peripherals[0].address, 0);
}

// With two peripherals the assignment blocks at its end, so it runs in an actor that the test
// advances by hand. Compared with a single peripheral, a frame {0, 25} comes before the second
// round at 7, and that round then gives address 1.
TEST_F(OrvikBusTest, TheAddressesEndInAWaitOf500Milliseconds) {
  InitTimerGlobals();
  // The timer is just a made-up reference, used as a key: it is stored in the globals and used
  // again below to find the queued element.
  const RAMReference timer(0x00200004);
  Globals().SetTimerID(timer.Value());
  const RAMReference semaphore = WithSemaphore();
  PlugPeripheral(kSCSITargetID, Record(kSCSITargetID));
  PlugPeripheral(kSCSITargetID, Record(kSCSITargetID));
  uint32_t n = 0;
  NewActor([&] { n = AssignOrvikBusAddresses(nilObject, 0); });
  // Runs the actor until it blocks. The frames and the deadline must be looked at here, while the
  // wait is still queued.
  RunNextFromHost();
  EXPECT_EQ(chain.TakeFrames(), (std::vector<S::Frame>{{7, 31}, {0, 24}, {0, 21}, {0, 25}, {7, 31}, {1, 24}, {1, 21}}));
  const TimerQueueElem waiting = QueuedTimerElement(timer);
  ASSERT_FALSE(waiting.IsNil()) << "the actor waits on the bus timer";
  EXPECT_EQ(waiting.Deadline() - NowMilliseconds64(), 500u);
  // The release takes the place of the timer firing, so no real time passes. The actor then
  // finishes and sets n.
  Semaphore_Release(semaphore);
  RunNextFromHost();
  EXPECT_EQ(n, 2u);
}

// Seven peripherals are one too many: the sixth still gets address 5, the seventh keeps -1, and
// the call fails. An empty chain, where nobody answers at all, gives the same exception.
TEST_F(OrvikBusTest, ASixthAddressOrOneNobodyTakesFails) {
  for (int i = 0; i < 7; ++i) PlugPeripheral(kSCSITargetID, Record(kSCSITargetID));
  EXPECT_EQ(Failure([&] { AssignOrvikBusAddresses(nilObject, 0); }), BusException(BusFailure::kInitialization));
  EXPECT_EQ(chain.peripherals[5].address, 5);
  EXPECT_EQ(chain.peripherals[6].address, -1);
  chain.peripherals.clear();
  EXPECT_EQ(Failure([&] { AssignOrvikBusAddresses(nilObject, 0); }), BusException(BusFailure::kInitialization));
}

TEST_F(OrvikBusTest, InformationRecordsAsThePeripheralSendsThem) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool good;
  };
  const std::vector<uint8_t> sent = Record(1);
  // Takes bytes 2 to 98, which drops the leading halfword and the old padding byte, and then pads
  // the 97 bytes to 100 again.
  const std::vector<uint8_t> shifted = Padded({sent.begin() + 2, sent.begin() + 99});  // without the leading word
  std::vector<uint8_t> longest = Record(1);
  // 2104 bytes are the length 2100 plus the four bytes it leaves out. The checksum of the short
  // record stays at offsets 97 and 98 as plain content behind the list's end, and the new one goes
  // into the last two bytes.
  longest.resize(2104, 0);
  longest[2] = 2100 >> 8;
  longest[3] = 2100 & 0xFF;
  const uint16_t sum = OrvikBusChecksum(std::span<const uint8_t>(longest).first(2102));
  longest[2102] = uint8_t(sum >> 8);
  longest[2103] = uint8_t(sum);
  std::vector<uint8_t> tooLong = longest;
  tooLong[3] = 2101 & 0xFF;
  std::vector<uint8_t> open = Record(1);
  // The byte now promises seven more bytes, but just the two of the checksum follow. The checksum
  // is computed anew, so it is the list that makes this record fail.
  open[96] = 7;  // the list's end byte, now a length
  const uint16_t openSum = OrvikBusChecksum(std::span<const uint8_t>(open).first(97));
  open[97] = uint8_t(openSum >> 8);
  open[98] = uint8_t(openSum);
  const Case cases[] = {
      {"as sent", Record(1), true},
      {"without its leading word", shifted, true},
      {"pInfoLength 2100", longest, true},
      {"pInfoLength 2101", tooLong, false},
      {"a client list without its end", open, false},
      {"cut short", std::vector<uint8_t>(sent.begin(), sent.begin() + 60), false},
  };
  // Setting the address, the chain's mode and the peripheral count by hand skips the enumeration,
  // so that GetPeripheralInfo can be called directly for peripheral 0.
  PlugPeripheral(1, {}).address = 0;
  chain.mode = S::Chain::Mode::kRequests;
  Globals().SetNumPeripherals(1);
  const Address info = NewLockedBufferWithoutReferences(kInfoBufferSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chain.peripherals[0].info = c.bytes;
    // Declared inside the loop so that a name read in an earlier case cannot satisfy a later one.
    // The buffer, in contrast, is shared by all the cases.
    PeripheralInformation read;
    const RAMReference failure = Failure([&] { read = GetPeripheralInfo(0, info); });
    EXPECT_EQ(failure.IsNil(), c.good);
    if (!c.good) {
      EXPECT_EQ(failure, BusException(BusFailure::kPeripheral));
    } else {
      EXPECT_EQ(read.name, "P");
      // The buffer begins with a zero halfword in either form, so a record sent without it has
      // been moved to the usual place.
      EXPECT_EQ(Board::Load16(info), 0u);
    }
    chain.TakeFrames();
  }
}

// Works through the block limits with one, two and no real-time peripherals. The send and get
// limits come from the latency of the other real-time peripherals, not from the peripheral's own.
TEST_F(OrvikBusTest, ARealTimePeripheralBoundsTheOthersBlocks) {
  // Apart from mode and latency the peripherals are given equal figures, so differences between
  // their limits come from those two alone.
  const auto peripheral = [](uint8_t p, bool realtime, uint32_t latency) {
    MakeValid(p);
    const PInfoView v = Globals().PInfo(p);
    v.SetRealtimeMode(realtime);
    v.Set(PInfoView::kMaxOBReqLineLatency, latency);
    v.Set(PInfoView::kMinSendCmdDelay, 10000);
    v.Set(PInfoView::kMaxSendDataBitRateHW, 9);
    v.Set(PInfoView::kMinSendDataDelay, 1000);
    v.Set(PInfoView::kMaxGetByteTime, 40000);
  };
  const auto limits = [](uint8_t p) {
    const PInfoView v = Globals().PInfo(p);
    return std::pair{v.Get(PInfoView::kMaxSendBlockLen), v.Get(PInfoView::kMaxGetBlockLen)};
  };
  // One real-time peripheral (latency 5 ms): the others get
  // (5000000 − 110000) / (486 × 10 + 1000) and / 40000, even.
  peripheral(0, true, 5000000);
  // The latency of 9 ms has no effect while the peripheral is not real-time: peripheral 0 stays
  // unlimited beside two of these. Used by mistake, it would give a send limit of 1516 instead of
  // 834.
  peripheral(1, false, 9000000);
  peripheral(2, false, 9000000);
  UpdateMaximumBlockLength(nilObject);
  EXPECT_EQ(limits(0), (std::pair{kUnlimitedBlock, kUnlimitedBlock}));
  // 4890000 / 5860 is 834.4 and 4890000 / 40000 is 122.25. Both are cut to whole numbers that are
  // even already.
  EXPECT_EQ(limits(1), (std::pair{834u, 122u}));
  EXPECT_EQ(limits(2), (std::pair{834u, 122u}));
  // Two: each bounded by the other's latency.
  peripheral(1, true, 8000000);
  UpdateMaximumBlockLength(nilObject);
  // Peripheral 0 is bounded by the 8 ms of peripheral 1: 7890000 / 5860 gives 1346, and 7890000 /
  // 40000 gives 197, which is lowered to the even 196. Peripheral 2 has two bounds and keeps the
  // tighter one, from 5 ms.
  EXPECT_EQ(limits(0), (std::pair{1346u, 196u}));
  EXPECT_EQ(limits(1), (std::pair{834u, 122u}));
  EXPECT_EQ(limits(2), (std::pair{834u, 122u}));
  // None: all unlimited.
  for (uint8_t p = 0; p < 3; ++p) Globals().PInfo(p).SetRealtimeMode(false);
  UpdateMaximumBlockLength(nilObject);
  for (uint8_t p = 0; p < 3; ++p) EXPECT_EQ(limits(p), (std::pair{kUnlimitedBlock, kUnlimitedBlock}));
}

TEST_F(OrvikBusTest, TheCurrentLimitIs45000Microamperes) {
  iOrvikBusPowerLimitExceeded = NewAnnouncement();
  // Together with the first client's 20000 these make 45000 and 45001, so the limit itself is
  // still allowed and one microampere more is not.
  for (const int32_t second : {25000, 25001}) {
    SCOPED_TRACE(second);
    gAnnounced.clear();
    for (uint8_t p = 0; p < 2; ++p) {
      MakeValid(p);
      const RAMReference client = Object_NewTransient(kOrvikBusClientClass, 0);
      WriteWordField(client, cf::kMaxCurrent, uint32_t(p == 0 ? 20000 : second));
      Globals().PInfo(p).SetClient(client.Value());
    }
    const RAMReference failure = Failure([&] { UpdateOrvikBusPowerConsumption(nilObject); });
    if (second == 25000) {
      EXPECT_TRUE(failure.IsNil());
      EXPECT_TRUE(gAnnounced.empty());
    } else {
      EXPECT_EQ(failure, BusException(BusFailure::kPowerLimit));
      // Going over the limit does two things: it raises the exception and sends exactly one
      // announcement.
      EXPECT_EQ(gAnnounced, (std::vector<uint32_t>{iOrvikBusPowerLimitExceeded.Value()}));
    }
  }
}

TEST_F(OrvikBusTest, PeripheralIDAttachedListsValidPeripheralsOnly) {
  EXPECT_TRUE(PeripheralIDAttached(nilObject, 0).IsNil());
  // Peripheral 0 is left invalid, so a search that took it in would return more than the one
  // client expected below.
  MakeValid(1);
  Globals().PInfo(1).SetPeripheralID(kSCSITargetID);
  // A made-up reference will do, because the test just compares it and calls nothing on it.
  Globals().PInfo(1).SetClient(0x00123454);
  // Identifier 0 matches any valid peripheral; another value must equal the peripheral's own.
  EXPECT_EQ(PeripheralClientsWithID(0), (std::vector<RAMReference>{RAMReference(0x00123454)}));
  EXPECT_EQ(PeripheralClientsWithID(kSCSITargetID).size(), 1u);
  EXPECT_TRUE(PeripheralClientsWithID(kATKeyboardID).empty());
}

TEST_F(OrvikBusTest, APeripheralWithoutAClientIsAnnounced) {
  iOrvikBusClientCouldNotBeFound = NewAnnouncement();
  // The list holds one class, and that class refuses the keyboard's identifier, so the search
  // reaches the end of the list without a client.
  AddOrvikBusClientClass(kOrvikBusSCSITargetClientClass);
  PlugPeripheral(kATKeyboardID, Record(kATKeyboardID));
  EXPECT_EQ(Failure([&] { PeripheralsAttached(nilObject, 0); }), BusException(BusFailure::kClientNotFound));
  EXPECT_EQ(gAnnounced, (std::vector<uint32_t>{iOrvikBusClientCouldNotBeFound.Value()}));
}

TEST_F(OrvikBusTest, ASCSITargetIsFoundAttachedAndLeftAlone) {
  // Reinitialising twice lists the class once.
  for (int i = 0; i < 2; ++i) ClassMethod(kOrvikBusSCSITargetClientClass, kReinitializeClassOperation);
  EXPECT_EQ(gListed, (std::vector<uint32_t>{kOrvikBusSCSITargetClientClass.Value()}));
  // Only "SCTG" makes a client, a new one each time.
  const auto ask = [](uint32_t id) {
    return RAMReference(uint32_t(ClassMethod(kOrvikBusSCSITargetClientClass, cop::kCanHandlePeripheral, Arguments(id))));
  };
  const RAMReference a = ask(kSCSITargetID), b = ask(kSCSITargetID);
  EXPECT_FALSE(a.IsNil());
  EXPECT_FALSE(b.IsNil());
  EXPECT_NE(a.Value(), b.Value());
  EXPECT_TRUE(ask(kATKeyboardID).IsNil());
  // Differs from "SCTG" in the last byte alone, so the match must cover the whole word.
  EXPECT_TRUE(ask(0x53435448).IsNil());
  // Enumerated, found and attached: the second status byte is 1.
  PlugPeripheral(kSCSITargetID, Record(kSCSITargetID, 1000, 400));
  uint32_t n = 0;
  ASSERT_TRUE(Failure([&] { n = PeripheralsAttached(nilObject, 0); }).IsNil());
  EXPECT_EQ(n, 1u);
  const RAMReference client(Globals().PInfo(0).Client());
  ASSERT_TRUE(Object_Implements(client, kOrvikBusSCSITargetClientClass));
  EXPECT_TRUE(Globals().PInfo(0).ValidInfo());
  EXPECT_TRUE(Globals().PInfo(0).ClientAttached());
  EXPECT_EQ(ReadByteField(client, cf::kClientVersion), 1u);
  EXPECT_EQ(ReadByteField(client, cf::kPeriphNumber), 0u);
  EXPECT_EQ(ReadWordField(client, cf::kPeripheralID), kSCSITargetID);
  EXPECT_EQ(int32_t(ReadWordField(client, cf::kTypicalCurrent)), 400);
  const std::vector<S::Frame> frames = chain.TakeFrames();
  const std::vector<S::Frame> identify = {{0, 32}, {0, 12}, {0, 2}, {0, 32}};
  // Looks for the four frames as an unbroken run anywhere in the list, since the enumeration puts
  // its own frames around them.
  EXPECT_TRUE(std::search(frames.begin(), frames.end(), identify.begin(), identify.end()) != frames.end())
      << "acknowledged, then its identifier read";
  // A request changes nothing.
  std::vector<uint32_t> before;
  // Copies every word of the client before the request, so a change in any field shows up with its
  // word index.
  for (uint32_t w = 0; w < kClientWords; ++w) before.push_back(ReadWordField(client, 4 * w));
  const Address request = NewLockedBufferWithoutReferences(16);
  EXPECT_TRUE(Failure([&] { ObjectMethod(client.Value(), cop::kPeripheralRequest, Arguments(request.Value(), 2u)); }).IsNil());
  for (uint32_t w = 0; w < kClientWords; ++w) EXPECT_EQ(ReadWordField(client, 4 * w), before[w]) << w;
  // The earlier frames were taken out above, so an empty list means that the request itself sent
  // nothing.
  EXPECT_TRUE(chain.TakeFrames().empty());
}

TEST_F(OrvikBusTest, AWriteGoesOutInBlocksOfTheSendLimit) {
  AddressedChain(1);
  const RAMReference client = Object_NewTransient(kOrvikBusClientClass, 0);
  Globals().PInfo(0).SetClient(client.Value());
  // A limit of 8 splits the 20 bytes into 8, 8 and 4: the last block is just what remains and is
  // not filled up.
  WriteWordField(client, cf::kMaxSendBlockLength, 8);
  WriteWordField(client, cf::kMaxGetBlockLength, 8);
  const Address buffer = NewLockedBufferWithoutReferences(20);
  for (uint32_t i = 0; i < 20; ++i) Board::Store8(buffer + i, uint8_t(i + 1));
  EXPECT_EQ(OrvikBusClient_WritePeripheral(client, 5, buffer, 20), 20u);
  const std::vector<std::vector<uint8_t>>& written = chain.peripherals[0].written;
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(written[1], (std::vector<uint8_t>{9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(written[2], (std::vector<uint8_t>{17, 18, 19, 20}));
  // Odd counts, reads above the get limit and a send limit of 0 move
  // nothing.
  chain.TakeFrames();
  EXPECT_EQ(OrvikBusClient_WritePeripheral(client, 5, buffer, 7), 0u);
  // A write above its limit is split, but a read is not: 12 against a get limit of 8 returns 0 and
  // sends no frame.
  EXPECT_EQ(OrvikBusClient_ReadPeripheral(client, 2, buffer, 12), 0u);
  WriteWordField(client, cf::kMaxSendBlockLength, 0);
  EXPECT_EQ(OrvikBusClient_WritePeripheral(client, 5, buffer, 8), 0u);
  EXPECT_TRUE(chain.TakeFrames().empty());
  // A data command of a count that is no multiple of 4 is refused.
  uint32_t count = 6;
  EXPECT_EQ(Failure([&] { SendOrvikBusCmd(nilObject, client, 2, buffer, count); }), BusException(BusFailure::kPeripheral));
}

// Each failure runs in an actor of its own because the first four end in a wait. The count is kept
// in the bus object, which is why the same one is used for all five rounds.
TEST_F(OrvikBusTest, FailuresAreCountedAndTheFifthSwitchesTheBusOff) {
  InitTimerGlobals();
  const RAMReference timer(0x00200004);
  Globals().SetTimerID(timer.Value());
  const RAMReference semaphore = WithSemaphore();
  const RAMReference bus = Object_NewTransient(kOrvikBusClass, 0);
  iOrvikBusError = NewAnnouncement();
  iOrvikBusShutdownAlert = NewAnnouncement();
  Globals().SetFlags(kSerialSeparate | kPollingOff);
  power_supply::SetVccOrvikBusEnabled(true);
  for (uint32_t failure = 1; failure <= 5; ++failure) {
    SCOPED_TRACE(failure);
    gAnnounced.clear();
    // off is the routine's answer, and back tells whether it has returned at all, which separates
    // an actor still waiting from one that answered false.
    bool off = false, back = false;
    NewActor([&] {
      off = TotalFailuresExceedLimit(bus);
      back = true;
    });
    RunNextFromHost();
    // The fifth failure has no wait, so that actor has already finished after the first run and
    // needs no release.
    if (failure < 5) {
      // The bus actor waits 60 s before it tries again.
      EXPECT_FALSE(back);
      const TimerQueueElem waiting = QueuedTimerElement(timer);
      ASSERT_FALSE(waiting.IsNil());
      EXPECT_EQ(waiting.Deadline() - NowMilliseconds64(), 60000u);
      Semaphore_Release(semaphore);
      RunNextFromHost();
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(FailureCount(bus), failure);
    EXPECT_EQ(off, failure == 5);
    // One announcement for each failure: the error for the first four and the shutdown alert alone
    // for the fifth.
    EXPECT_EQ(gAnnounced, (std::vector<uint32_t>{(failure == 5 ? iOrvikBusShutdownAlert : iOrvikBusError).Value()}));
    EXPECT_EQ(Board::OrvikBusSupplyOn(), failure < 5);
  }
}

TEST_F(OrvikBusTest, ALowBatteryShutsTheBusAndAGoodOneBringsItBack) {
  const RAMReference bus = Object_NewTransient(kOrvikBusClass, 0);
  iOrvikBus = bus;
  // Two peripherals, so that the shutdown command is seen to reach each of them and not just the
  // first.
  AddressedChain(2);
  Globals().SetFlags(kSerialSeparate | kPollingOff);
  power_supply::SetVccOrvikBusEnabled(true);
  OrvikBus_MainBatteryIsLow(bus);
  EXPECT_FALSE(Board::OrvikBusSupplyOn());
  EXPECT_TRUE(Globals().Has(kShutDownForLowBattery));
  EXPECT_EQ(Globals().NumPeripherals(), 0);
  EXPECT_EQ(chain.peripherals[0].shutdowns, 1u) << "command 9 to each peripheral";
  EXPECT_EQ(chain.peripherals[1].shutdowns, 1u);
  OrvikBus_MainBatteryIsGood(bus);
  EXPECT_TRUE(Board::OrvikBusSupplyOn());
  EXPECT_FALSE(Globals().Has(kShutDownForLowBattery));
  // After the battery recovers, the supply and the flag are not enough: the dispatch routine must
  // be in the globals again and the transmit rate back in the bus object.
  EXPECT_EQ(Globals().BusDispatchProc(), uint32_t(orvik_bus_code_words::kBusDispatch));
  EXPECT_EQ(ReadWordField(bus, _OrvikBus_maxTxBaudRate_fixedOffset_), 9216000u);
}

TEST_F(OrvikBusTest, TheKeyboardReadsItsScanCodesAndSendsTheLeds) {
  AddressedChain(1);
  const RAMReference keyboard = Object_NewTransient(kOrvikBusATKeyboardClass, 0);
  Globals().PInfo(0).SetClient(keyboard.Value());
  // Both limits have to be set, because a client whose send limit is 0 moves nothing and the LED
  // command would not go out.
  WriteWordField(keyboard, cf::kMaxSendBlockLength, kUnlimitedBlock);
  WriteWordField(keyboard, cf::kMaxGetBlockLength, kUnlimitedBlock);
  const uint32_t modifiers = _OrvikBusATKeyboard_keyModifiers_fixedOffset_;
  const Address request = NewLockedBufferWithoutReferences(16);
  // The request's first halfword selects its kind: 0x000E makes the keyboard read its data, while
  // 0x0001 at the end of this test does not.
  Board::Store16(request, 0x000E);
  struct Step {
    const char* what;
    std::vector<uint8_t> data;  // what the keyboard answers to the read
    uint32_t after;              // the modifier word afterwards
    std::vector<std::vector<uint8_t>> written;
  };
  // The steps build on each other through the modifier word. Key down sets 0x40000 for the held
  // key and 4 for the lock; key up clears the first and leaves 0x4. The LED command carries that
  // same 4 as its fourth byte. The first data byte counts those after it, so 16 cannot fit in a
  // 16-byte read; the third step is dropped and its 0x58 does not set 0x40000 again.
  const Step steps[] = {
      {"caps lock down: the LEDs follow with bit 2", {2, 0x58, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x40004,
       {{0x4B, 2, 0xED, 4, 0, 0, 0, 0}}},
      {"and up: no LED command", {2, 0xF0, 0x58, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x4, {}},
      {"a count as long as the read is refused", {16, 0x58, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x4, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    chain.peripherals[0].data = {step.data};
    // Cleared in each round so that the LED command of the first step is not counted again in the
    // later ones.
    chain.peripherals[0].written.clear();
    OrvikBusATKeyboard_PeripheralRequest(keyboard, request, 2);
    EXPECT_EQ(ReadWordField(keyboard, modifiers), step.after);
    EXPECT_EQ(chain.peripherals[0].written, step.written);
  }
  // A request of another kind reads nothing.
  chain.TakeFrames();
  Board::Store16(request, 0x0001);
  OrvikBusATKeyboard_PeripheralRequest(keyboard, request, 2);
  EXPECT_TRUE(chain.TakeFrames().empty());
}

}  // namespace
