// A semaphore world with the hardware servers' classes as the system
// defines them (their routines found by their "Class_Operation" names), and
// two test classes: a server whose instance count a test sets, and a
// hardware stream whose bytes a test scripts; the busy cursor's drives are
// counted. The stream's CountReadPending
// lets 10 ms pass on the virtual clock each time it finds no byte, as a
// waiting line would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <deque>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Hardware/Servers/HardwareServers.h"
#include "Hardware/Servers/HardwareStream.h"
#include "Hardware/Servers/SerialInterfaceMemOstra.h"
#include "Hardware/Servers/Server.h"
#include "Hardware/Servers/SibServer.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace server_world {

// The two numbers are written out again as the first entry of each class's precedence list in the
// constructor below, so a change has to be made in both places.
inline constexpr ClassNumber kCountedServerClass{1890};
inline constexpr ClassNumber kScriptedStreamClass{1891};
// Each routine a test registers needs a code of its own. The I/O controller's tests use 16595 and
// 16596 besides these four, so a new one must avoid those too.
inline constexpr CodeWord kCountedInstancesCode = SystemCode(16590);
inline constexpr CodeWord kScriptedReadCode = SystemCode(16591);
inline constexpr CodeWord kScriptedCountCode = SystemCode(16592);
inline constexpr CodeWord kCountedBusyCursorCode = SystemCode(16593);

// The registered routines are captureless functions and cannot reach a fixture's members, so what
// they script and count is kept in globals, which the ServerWorld constructor resets for each
// test.
inline uint32_t gInstances = 0;
inline std::deque<uint8_t> gBytes;
inline uint32_t gCountCalls = 0;
inline uint32_t gBusyCursorDrives = 0;

// A misspelled name throws while the fixture is being built and names the routine, which is easier
// to trace than a method entry with a wrong code.
inline CodeWord Code(const char* name) {
  const auto& names = NativeCodeTable::RoutineNames();
  const auto found = names.find(name);
  if (found == names.end()) throw std::logic_error(std::string("no routine named ") + name);
  return found->second;
}
inline MethodEntry Native(OperationNumber operation, const char* name) {
  return NativeEntry(operation.Value(), Code(name));
}
// The automatic accessors of a word field.
inline MethodEntry Getter(OperationNumber operation, uint32_t offset) { return MethodEntry::Make(0, operation.Value(), offset); }
// The first argument of Make tells the two accessors apart: 0 for reading the field at `offset`, 1
// for writing it.
inline MethodEntry Setter(OperationNumber operation, uint32_t offset) { return MethodEntry::Make(1, operation.Value(), offset); }

// A test fixture inherits from this class next to ::testing::Test and finds the classes below
// already defined in `world` when its own constructor runs.
class ServerWorld : public semaphore_world::SemaphoreWorld {
 public:
  ServerWorld() {
    // The routines are installed first because Code looks them up by name while the method lists
    // below are built.
    InstallHardwareServerRoutines();
    NativeCodeTable::RegisterSystemRoutine(kCountedInstancesCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                             return gInstances;
                                           });
    NativeCodeTable::RegisterSystemRoutine(kScriptedReadCode, &ScriptedRead);
    NativeCodeTable::RegisterSystemRoutine(kScriptedCountCode, &ScriptedCount);
    gInstances = 0;
    gBytes.clear();
    gCountCalls = 0;
    gBusyCursorDrives = 0;
    NativeCodeTable::RegisterSystemRoutine(kCountedBusyCursorCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                             ++gBusyCursorDrives;
                                             return 0;
                                           });
    // The intrinsic for driving the busy cursor is pointed at the counting routine, so a search
    // that yields shows up in gBusyCursorDrives.
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{kCountedBusyCursorCode, 0});
    const std::vector<MethodEntry> server = {
        Native(kInstancesOperation, "Server_Instances"),
        Native(kMaxInstancesOperation, "Server_MaxInstances"),
        Native(kReleaseHardwareOperation, "Server_ReleaseHardware"),
        Native(kInitHardwareOperation, "Server_InitHardware"),
        Native(kInitOperation, "Server_Init"),
    };
    world.classes.DefineClass(kServerClass, {.precedence = {211, 1}, .operations = Sorted(server)});
    // The counted class replaces the Instances operation alone. Init and MaxInstances come from
    // class 211 through the precedence list, so a test that sets gInstances exercises the real
    // limit check.
    world.classes.DefineClass(kCountedServerClass,
                              {.precedence = {1890, 211, 1},
                               .operations = {NativeEntry(kInstancesOperation.Value(), kCountedInstancesCode)}});
    namespace f = hardware_stream_fields;
    const std::vector<MethodEntry> stream = {
        Getter(kTargetOperation, f::kTarget),
        Setter(OperationNumber(operation_SetTarget), f::kTarget),
        Getter(kReadRateOperation, f::kReadRate),
        Setter(kSetReadRateOperation, f::kReadRate),
        Getter(kWriteRateOperation, f::kWriteRate),
        Setter(kSetWriteRateOperation, f::kWriteRate),
        Getter(kMaxReadRateOperation, f::kMaxReadRate),
        Setter(kSetMaxReadRateOperation, f::kMaxReadRate),
        Getter(kMaxWriteRateOperation, f::kMaxWriteRate),
        Setter(kSetMaxWriteRateOperation, f::kMaxWriteRate),
        Native(kBitRateOperation, "HardwareStream_BitRate"),
        Native(kSetBitRateOperation, "HardwareStream_SetBitRate"),
        Native(kMaxBitRateOperation, "HardwareStream_MaxBitRate"),
        Native(kSetMaxBitRateOperation, "HardwareStream_SetMaxBitRate"),
        Native(kSearchWithTimeoutOperation, "HardwareStream_SearchWithTimeout"),
    };
    world.classes.DefineClass(kHardwareStreamClass, {.precedence = {212, 211, 1}, .operations = Sorted(stream)});
    world.SetFixedWords(kHardwareStreamClass, f::kFixedWords);
    // Reading and counting are the two operations the scripted class supplies itself; the rates
    // and the search are found in class 212, the next in its precedence.
    world.classes.DefineClass(kScriptedStreamClass,
                              {.precedence = {1891, 212, 211, 1},
                               .operations = Sorted({NativeEntry(kStreamReadOperation.Value(), kScriptedReadCode),
                                                     NativeEntry(kCountReadPendingOperation.Value(), kScriptedCountCode)})});
    // The scripted class adds no fields, so it has the same number of fixed words as its
    // superclass, and the accessors' offsets hold for its instances too.
    world.SetFixedWords(kScriptedStreamClass, f::kFixedWords);
  }

  // The lists above are written in a readable order and put into the order of CompareMethodEntries
  // here. The vector is taken by value, so the caller's list is not changed.
  static std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
    std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
    return entries;
  }

  // The first argument word is the host address to fill, the second the most bytes wanted. The
  // smaller of that and what is queued is delivered: a request for 4 with 2 bytes queued returns
  // 2, and an empty queue returns 0 without waiting.
  static ArgumentWord ScriptedRead(ArgumentWord, const ArgumentWords& a, uint32_t) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(a.words[0]);
    uint32_t n = 0;
    for (; n < uint32_t(a.words[1]) && !gBytes.empty(); ++n) {
      bytes[n] = gBytes.front();
      gBytes.pop_front();
    }
    return n;
  }
  static ArgumentWord ScriptedCount(ArgumentWord, const ArgumentWords&, uint32_t) {
    // Polls that find bytes are counted as well, so gCountCalls equals the number of idle polls
    // only while gBytes stays empty.
    ++gCountCalls;
    // A hundredth of a second is added only when nothing is queued. This is what carries a search
    // without input towards its time-out; while bytes are waiting, counting them costs no time.
    if (gBytes.empty()) Board::AdvanceClock(Board::kClockTicksPerSecond / 100);
    return gBytes.size();
  }
};

}  // namespace server_world
