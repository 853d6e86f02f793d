// A semaphore world with the serial servers' classes as the system defines
// them (their routines found by their "Class_Operation" names), the
// CanPreventSleep mixin they carry, and a power manager stand-in whose
// low-power mode a test sets. Serial port A and the infrared port B each
// have a queued line of the board attached, and the interrupt handlers run
// at the board's interrupt points as on the device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerDevice.h"
#include "Communications/SerialServers/SerialServerOstra.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Communications/SerialServers/SerialServerWindows.h"
#include "Communications/SerialServers/SerialServers.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/SerialLines.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace serial_world {

// The chosen number only has to stay clear of the classes defined below it; the stream test's own
// class takes 2032. DefineClasses gives this class its routines, and the constructor makes its one
// instance for iPower.
inline constexpr ClassNumber kTestPowerClass{2030};
inline constexpr CodeWord kTestPowerFirst = SystemCode(23700);  // to 23709
inline constexpr uint32_t kDefaultBufferSize = 256;

namespace sop = serial_server_operations;
namespace dop = serial_device_operations;

inline bool gLowPowerMode = false;
inline uint32_t gSleepUpdates = 0;

// Turns a routine's name into its code while a class table is being built. The names must already
// be in the table, so the Install calls have to come before any class definition. An unknown or
// misspelled name throws with the name in the message, so no table is ever built with a wrong
// code.
inline CodeWord Code(const char* name) {
  const auto& names = NativeCodeTable::RoutineNames();
  const auto found = names.find(name);
  if (found == names.end()) throw std::logic_error(std::string("no routine named ") + name);
  return found->second;
}

// A queued line whose far end answers a byte the port sent with bytes of
// its own (as a peer that says XOFF once it has had enough).
class AnsweringLine : public Board::QueuedSerialLine {
 public:
  // The base class handles the byte first, so it is on the line before the answer to it is typed.
  // The count is raised before the comparison: with answerAfter at 3, bytes one and two pass
  // quietly, the third types the answer, and the fourth finds 4 and passes quietly again. The
  // answer therefore comes once, not after every third byte.
  void Send(uint8_t byte) override {
    Board::QueuedSerialLine::Send(byte);
    if (++sent_ == answerAfter) Type(answer);
  }
  // Left at 0 the line never answers, since the count is already 1 when it is first compared. The
  // threshold counts from the line's first byte, not from the moment it is set: after five bytes
  // have gone out, a value of 5 or less no longer matches.
  uint32_t answerAfter = 0;
  std::string answer;

 private:
  // Runs for the whole life of the line and is not reset when answerAfter or answer changes.
  uint32_t sent_ = 0;
};

namespace detail {
// The name is looked up at once, so a missing routine throws here and not when the operation is
// first called.
inline MethodEntry Native(OperationNumber operation, const char* name) { return NativeEntry(operation.Value(), Code(name)); }
// An accessor entry has no routine behind it: the first argument tells a getter (0) from a setter
// (1), and the last is the field's offset in the object. The two must be given the same offset to
// work on the same field.
inline MethodEntry Getter(OperationNumber operation, uint32_t offset) { return MethodEntry::Make(0, operation.Value(), offset); }
inline MethodEntry Setter(OperationNumber operation, uint32_t offset) { return MethodEntry::Make(1, operation.Value(), offset); }
// The lists below are written by subject, not by operation number, so they are put in
// CompareMethodEntries order before a class receives them. The list is taken by value, which
// leaves the caller's own copy as it was.
inline std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
  return entries;
}
// Joins both lists before sorting. Sorting each alone and then appending would leave the second
// list's entries out of order behind the first's.
inline std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries, const std::vector<MethodEntry>& more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return Sorted(std::move(entries));
}
using Row = std::vector<std::pair<OperationNumber, const char*>>;
// Keeps the row's order, so the result still has to go through Sorted. If one name is unknown, the
// exception leaves before DefineClass is reached and the class stays undefined.
inline std::vector<MethodEntry> Natives(const Row& row) {
  std::vector<MethodEntry> entries;
  for (const auto& [operation, name] : row) entries.push_back(Native(operation, name));
  return entries;
}

}  // namespace detail

// The CanPreventSleep mixin, whose counts the ports' holds keep, as the
// system defines it.
inline void DefineCanPreventSleepClass(ClusterWorld& world) {
  using namespace detail;
  namespace pm = power_mixin_operations;
  // These operations are given as plain numbers, unlike the pm constants, so they are wrapped once
  // here to fit the rows of the table.
  const OperationNumber reinitialize(operation_Reinitialize), finalize(operation_Finalize), copying(operation_Copying),
      init(operation_Init);
  // The precedence names the classes above this one and not the class itself. The mixin has only
  // class 1 above it and is no ancestor of the servers: they take it in through mixinOffsets
  // instead.
  world.classes.DefineClass(
      kCanPreventSleepClass,
      {.precedence = {1},
       .operations = Sorted(Natives({{pm::kCanSleep, "CanPreventSleep_CanSleep"},
                                     {pm::kAccessDoze, "CanPreventSleep_AccessDoze"},
                                     {pm::kReleaseDoze, "CanPreventSleep_ReleaseDoze"},
                                     {pm::kAccessSleep, "CanPreventSleep_AccessSleep"},
                                     {pm::kReleaseSleep, "CanPreventSleep_ReleaseSleep"},
                                     {pm::kDozeCount, "CanPreventSleep_DozeCount"},
                                     {pm::kSetDozeCount, "CanPreventSleep_SetDozeCount"},
                                     {pm::kSleepCount, "CanPreventSleep_SleepCount"},
                                     {pm::kSetSleepCount, "CanPreventSleep_SetSleepCount"},
                                     {reinitialize, "CanPreventSleep_Reinitialize"},
                                     {finalize, "CanPreventSleep_Finalize"},
                                     {copying, "CanPreventSleep_Copying"},
                                     {init, "CanPreventSleep_Init"}}))});
}

// The serial servers' classes (and the CanPreventSleep mixin they carry)
// as the system defines them, their routines found by name.
inline void DefineSerialServerClasses(ClusterWorld& world) {
  using namespace detail;
  namespace pm = power_mixin_operations;
  const OperationNumber reinitialize(operation_Reinitialize), init(operation_Init);
  // The mixin comes first because every server class below refers to it in its mixinOffsets. A
  // caller need not define it separately.
  DefineCanPreventSleepClass(world);
  namespace f = serial_server_fields;
  // Held unsorted in a local because the field accessors are still to be added; the sort happens
  // once, when the class is defined. The kCanSleep entry gives the servers an answer of their own
  // in place of the mixin's, while the doze and sleep counting is left to the mixin's routines.
  std::vector<MethodEntry> server = Natives({{pm::kCanSleep, "SerialServer_CanSleep"},
                                             {sop::kAbort, "SerialServer_Abort"},
                                             {sop::kCanReboot, "SerialServer_CanReboot"},
                                             {sop::kClearAbort, "SerialServer_ClearAbort"},
                                             {sop::kInUse, "SerialServer_InUse"},
                                             {sop::kSetInUse, "SerialServer_SetInUse"},
                                             {sop::kAborted, "SerialServer_Aborted"},
                                             {sop::kLowPower, "SerialServer_LowPower"},
                                             {sop::kSetLowPower, "SerialServer_SetLowPower"},
                                             {sop::kPoweringUp, "SerialServer_PoweringUp"},
                                             {sop::kPoweringDown, "SerialServer_PoweringDown"},
                                             {sop::kMainBatteryIsLow, "SerialServer_MainBatteryIsLow"},
                                             {sop::kMainBatteryIsGood, "SerialServer_MainBatteryIsGood"},
                                             {sop::kDtr, "SerialServer_Dtr"},
                                             {sop::kSetDtr, "SerialServer_SetDtr"},
                                             {sop::kOpenSerialPort, "SerialServer_OpenSerialPort"},
                                             {sop::kCloseSerialPort, "SerialServer_CloseSerialPort"}});
  // These operations are plain field accesses at this level. Classes further down replace some of
  // them with routines: the device class replaces kSetFlowControl, and the Ostra class both data
  // format operations. The default buffer size has a getter but no setter, so NewServer writes
  // that field directly.
  for (const MethodEntry& e : {Getter(sop::kSerialDataFormat, f::kSerialDataFormat),
                               Setter(sop::kSetSerialDataFormat, f::kSerialDataFormat),
                               Getter(sop::kFlowControl, f::kFlowControl), Setter(sop::kSetFlowControl, f::kFlowControl),
                               Getter(sop::kPortIndex, f::kPortIndex), Setter(sop::kSetPortIndex, f::kPortIndex),
                               Getter(sop::kInputBufferSize, f::kInputBufferSize),
                               Setter(sop::kSetInputBufferSize, f::kInputBufferSize),
                               Getter(sop::kDefaultInputBufferSize, f::kDefaultInputBufferSize)})
    server.push_back(e);
  // The mixin's counts sit at the same offset in all five server classes. A hold taken through the
  // mixin's routines thus lands in the same words whichever class the server has; a class given
  // another offset would have its holds counted over other fields.
  world.classes.DefineClass(kSerialServerClass, {.precedence = {594, 1},
                                                 .operations = Sorted(server),
                                                 .mixinOffsets = {{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset}}});
  // Each level adds one number at the front of the precedence: 594 and 1 for the server, then 1201
  // for the device level, 2406 for Ostra and 2407 for infrared. The nearest class comes first, so
  // a lower class's entry wins over the same operation higher up, as with kAbort and kClearAbort
  // here.
  world.classes.DefineClass(
      kSerialServerDeviceClass,
      {.precedence = {1201, 594, 1},
       .operations = Sorted(Natives({{dop::kDiscardPendingData, "SerialServerDevice_DiscardPendingData"},
                                     {dop::kRead, "SerialServerDevice_Read"},
                                     {dop::kWrite, "SerialServerDevice_Write"},
                                     {dop::kCountReadPending, "SerialServerDevice_CountReadPending"},
                                     {dop::kCountWritePending, "SerialServerDevice_CountWritePending"},
                                     {sop::kReleaseHardware, "SerialServerDevice_ReleaseHardware"},
                                     {sop::kInitHardware, "SerialServerDevice_InitHardware"},
                                     {dop::kReleaseDoze, "SerialServerDevice_ReleaseDoze"},
                                     {dop::kBitRate, "SerialServerDevice_BitRate"},
                                     {dop::kSetBitRate, "SerialServerDevice_SetBitRate"},
                                     {dop::kReadRate, "SerialServerDevice_ReadRate"},
                                     {dop::kSetReadRate, "SerialServerDevice_SetReadRate"},
                                     {dop::kWriteRate, "SerialServerDevice_WriteRate"},
                                     {dop::kSetWriteRate, "SerialServerDevice_SetWriteRate"},
                                     {sop::kSetFlowControl, "SerialServerDevice_SetFlowControl"},
                                     {sop::kAbort, "SerialServerDevice_Abort"},
                                     {sop::kClearAbort, "SerialServerDevice_ClearAbort"},
                                     {dop::kReadWithCallback, "SerialServerDevice_ReadWithCallback"},
                                     {dop::kWriteWithCallback, "SerialServerDevice_WriteWithCallback"},
                                     {dop::kReleaseSleep, "SerialServerDevice_ReleaseSleep"},
                                     {reinitialize, "SerialServerDevice_Reinitialize"},
                                     {init, "SerialServerDevice_Init"},
                                     {dop::kSetTxDoneCallback, "SerialServerDevice_SetTxDoneCallback"}})),
       .mixinOffsets = {{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset}}});
  namespace oop = serial_ostra_operations;
  // Only what depends on the chip is replaced here; reading, writing and the callbacks stay with
  // the device level. The kCountReadPending entry names the device level's own routine, so the
  // answer is the same as if it were inherited.
  world.classes.DefineClass(
      kSerialServerOstraClass,
      {.precedence = {2406, 1201, 594, 1},
       .operations = Sorted(Natives({{dop::kCountReadPending, "SerialServerDevice_CountReadPending"},
                                     {sop::kReleaseHardware, "SerialServerOstra_ReleaseHardware"},
                                     {sop::kInitHardware, "SerialServerOstra_InitHardware"},
                                     {dop::kSetBitRate, "SerialServerOstra_SetBitRate"},
                                     {sop::kSerialDataFormat, "SerialServerOstra_SerialDataFormat"},
                                     {sop::kSetSerialDataFormat, "SerialServerOstra_SetSerialDataFormat"},
                                     {dop::kSendBreak, "SerialServerOstra_SendBreak"},
                                     {dop::kEnableTransmitter, "SerialServerOstra_EnableTransmitter"},
                                     {dop::kEnableReceiver, "SerialServerOstra_EnableReceiver"},
                                     {dop::kWriteFirstChar, "SerialServerOstra_WriteFirstChar"},
                                     {oop::kPulsedMode, "SerialServerOstra_PulsedMode"},
                                     {oop::kSetPulsedMode, "SerialServerOstra_SetPulsedMode"}})),
       .mixinOffsets = {{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset}}});
  namespace iop = serial_irda_operations;
  // Replaces opening, closing, release and the reboot question, and adds the two wake-up
  // operations. Everything else, such as kInitHardware and kSetBitRate, comes from the Ostra class
  // through the precedence.
  world.classes.DefineClass(
      kSerialServerOstraIrDAClass,
      {.precedence = {2407, 2406, 1201, 594, 1},
       .operations = Sorted(Natives({{sop::kReleaseHardware, "SerialServerOstraIrDA_ReleaseHardware"},
                                     {sop::kCanReboot, "SerialServerOstraIrDA_CanReboot"},
                                     {iop::kWakeUpOnIREvents, "SerialServerOstraIrDA_WakeUpOnIREvents"},
                                     {iop::kSetWakeUpOnIREvents, "SerialServerOstraIrDA_SetWakeUpOnIREvents"},
                                     {sop::kOpenSerialPort, "SerialServerOstraIrDA_OpenSerialPort"},
                                     {sop::kCloseSerialPort, "SerialServerOstraIrDA_CloseSerialPort"}})),
       .mixinOffsets = {{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset}}});
  // Class definitions carry the operations only; the size of an instance is set apart from them,
  // and has to be set before the first object of the class is made.
  world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
  // Both classes get the same size: the infrared server keeps no words beyond those of the device
  // fields.
  for (ClassNumber k : {kSerialServerOstraClass, kSerialServerOstraIrDAClass})
    world.SetFixedWords(k, serial_device_fields::kFixedWords);

  // The host's serial server: the device-independent level over a host line.
  world.classes.DefineClass(
      kSerialServerWindowsClass,
      {.precedence = {1201, 594, 1},
       .operations = Sorted(Natives({{sop::kInitHardware, "SerialServerWindows_InitHardware"},
                                     {sop::kReleaseHardware, "SerialServerWindows_ReleaseHardware"},
                                     {dop::kRead, "SerialServerWindows_Read"},
                                     {dop::kWrite, "SerialServerWindows_Write"},
                                     {dop::kCountReadPending, "SerialServerWindows_CountReadPending"},
                                     {dop::kBitRate, "SerialServerWindows_BitRate"},
                                     {dop::kSetBitRate, "SerialServerWindows_SetBitRate"},
                                     {dop::kDiscardPendingData, "SerialServerWindows_DiscardPendingData"},
                                     {serial_ostra_operations::kSetPulsedMode, "SerialServerWindows_SetPulsedMode"},
                                     {sop::kSetSerialDataFormat, "SerialServerWindows_SetSerialDataFormat"},
                                     {sop::kSetFlowControl, "SerialServerWindows_SetFlowControl"},
                                     {dop::kSendBreak, "SerialServerWindows_SendBreak"}}),
                            // The hardware stream's rate accessors (its readRate and writeRate
                            // words, at 8 and 12), where the host's server keeps its rate.
                            {Getter(OperationNumber(operation_ReadRate), 8), Setter(OperationNumber(operation_SetReadRate), 8),
                             Getter(OperationNumber(operation_WriteRate), 12), Setter(OperationNumber(operation_SetWriteRate), 12)}),
       .mixinOffsets = {{kCanPreventSleepClass, serial_server_fields::kCanPreventSleepOffset}}});
  // kEnd is a byte offset and the size is counted in four-byte words, hence the division. By the
  // same measure the rates at offsets 8 and 12 are words 2 and 3. This server stands directly on
  // the server level, beside the device class and not below it, so it has none of the device
  // fields and lists its own read, write and rate routines.
  world.SetFixedWords(kSerialServerWindowsClass, serial_server_fields::kEnd / 4);
}

// Derive a test fixture from this class to get a fresh world for each test. It works through
// program-wide state (iPower, the exception objects, the board's two lines and the port storage),
// so two of these worlds must not be alive at once.
class SerialServerWorld : public semaphore_world::SemaphoreWorld {
 public:
  // The order matters: the Install calls put the routine names in the table, DefineClasses looks
  // them up, and only then can objects of those classes be made. Moving DefineClasses to the front
  // would make Code throw.
  SerialServerWorld() {
    InstallSerialServersRoutines();
    InstallPowerManagementRoutines();
    DefineClasses();
    // Each exception gets an object of its own, so a test can tell by identity which one FailureOf
    // returned.
    for (RAMReference* exception : {&iServerAborted, &iPortIsInUse, &iNotEnoughPowerForComms})
      *exception = Object_NewTransient(ClassNumber(1), 0);
    // Cleared before the power object exists, so nothing a previous test left behind is seen by a
    // server of this one.
    gLowPowerMode = false;
    gSleepUpdates = 0;
    iPower = Object_NewTransient(kTestPowerClass, 0);
    // The board receives the addresses of members. They are fully built by now, since members are
    // constructed before the constructor's body runs.
    Board::AttachSerialLine(0, &lineA);
    Board::AttachSerialLine(1, &lineB);
    // Both storage addresses are globals too; nil makes each port start without storage from an
    // earlier world.
    serialPortAStorage = kNilAddress;
    serialPortBStorage = kNilAddress;
  }
  // The body runs before the members are destroyed, so the board lets go of both lines while they
  // still exist. iPower is emptied because the object it names belongs to this world and must not
  // be used in the next.
  ~SerialServerWorld() {
    Board::AttachSerialLine(0, nullptr);
    Board::AttachSerialLine(1, nullptr);
    iPower = nilObject;
  }

  // A new server of the class on the port, with the default buffer size.
  static RAMReference NewServer(ClassNumber k, uint32_t port) {
    // The two fields are stored directly, without going through the server's operations. No
    // kOpenSerialPort is sent here, so a test opens the port itself, and it can change the fields
    // first. The port number is stored as given, without a check.
    const RAMReference server = Object_NewTransient(k, 0);
    SetSerialField(server, serial_server_fields::kPortIndex, port);
    SetSerialField(server, serial_server_fields::kDefaultInputBufferSize, kDefaultBufferSize);
    return server;
  }
  // Chosen for a call without arguments: the template below would match too with an empty pack,
  // but a plain function is preferred over a template.
  static ArgumentWord Call(RAMReference self, OperationNumber operation) { return ObjectMethod(self.Value(), operation); }
  template <class... Words>
  static ArgumentWord Call(RAMReference self, OperationNumber operation, Words... words) {
    // The words are packed in the order given, which must be the order the operation expects;
    // nothing here checks their number or meaning.
    return ObjectMethod(self.Value(), operation, Arguments(words...));
  }
  // The failure of the call, or nil.
  template <class Body>
  static RAMReference FailureOf(Body&& body) {
    // Compare the result with iServerAborted, iPortIsInUse or iNotEnoughPowerForComms to see which
    // failure it was. The body runs once, inside the call, so it may safely refer to the test's
    // locals.
    return Try(std::forward<Body>(body));
  }
  // Lets every interrupt the lines raise be taken, point after point.
  static void TakeInterrupts() {
    // A fixed number of rounds, because taking one interrupt can lead to the next, as when a sent
    // byte makes the line answer. The bound also ends the loop when a line keeps raising
    // interrupts; a very long transfer may need a second call.
    for (uint32_t i = 0; i < 1000; ++i) Board::TakeAdmittedInterrupts();
  }
  static uint32_t Register(uint32_t offset) { return ReadUartRegister(offset); }
  static void SetRegister(uint32_t offset, uint32_t value) { WriteUartRegister(offset, value); }

  // Returns what actually arrived, which may be less than was asked for.
  static std::string Read(RAMReference server, uint32_t count) {
    std::string bytes(count, '\0');
    // The routine writes straight into the string's buffer through a host pointer, so the string
    // must already have its full length. That is why it is filled with count zero bytes first.
    const uint32_t n = uint32_t(ObjectMethod(server.Value(), dop::kRead,
                                             Arguments(HostWord(bytes.data()), count)));
    // Cuts off the unused zeros: if 8 bytes were asked for and kRead reports 3, the result has
    // length 3, and a comparison with the expected text is not upset by padding.
    bytes.resize(n);
    return bytes;
  }
  static void Write(RAMReference server, const std::string& bytes) {
    // The length goes along with the pointer, so zero bytes inside the string are sent like any
    // others. The pointer refers to the caller's string, which has to live until the call returns.
    ObjectMethod(server.Value(), dop::kWrite, Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
  }

  AnsweringLine lineA;
  AnsweringLine lineB;

 private:
  void DefineClasses() {
    DefineSerialServerClasses(world);
    // Captures nothing and reads the global when called, so the answer follows the test's latest
    // setting.
    NativeCodeTable::RegisterSystemRoutine(kTestPowerFirst, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gLowPowerMode ? 1 : 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kTestPowerFirst + 1, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return 0;
    });
    // The comma expression raises the count and then returns 0, so the caller never sees the count
    // itself.
    NativeCodeTable::RegisterSystemRoutine(kTestPowerFirst + 2, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return ++gSleepUpdates, 0;
    });
    namespace pc = power_class_operations;
    world.classes.DefineClass(
        kTestPowerClass,
        {.precedence = {1},
         .operations = detail::Sorted({NativeEntry(pc::kLowPowerMode.Value(), kTestPowerFirst),
                               NativeEntry(pc::kUpdateDozeCount.Value(), kTestPowerFirst + 1),
                               NativeEntry(pc::kRegisterForSleepPrevention.Value(), kTestPowerFirst + 1),
                               NativeEntry(pc::kUpdateSleepCount.Value(), kTestPowerFirst + 2)})});
    world.SetFixedWords(kTestPowerClass, 0);
  }
};

}  // namespace serial_world
