// The software modem over the real soft-modem engine and the line drivers'
// stand-in, in a world of real semaphores, timers and actors: every engine
// command is recorded (the big-endian records read back word by word); the
// engine may be told to swallow the dial command (a dialer that never
// reports) or to report statuses of the test's own at set times of the
// stream, through the status handler the modem installed, from the line
// handler as the engine itself would. The power object is a stand-in whose
// low-power mode a test sets; announcements are kept with their time; the
// modem base's settings and Disconnect are stand-ins (Disconnect closes the
// port). A line actor plays the sample interrupt: every few milliseconds
// of the virtual clock it runs the stream up to the clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Communications/Modems/Modem.h"
#include "Communications/Modems/SoftwareModem.h"
#include "Communications/Modems/SoftwareModemCalls.h"
#include "Communications/SerialServers/SerialServerWorld.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "Platform/Board/SystemControllerClock.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"
#include "softmodem/src/Main/SoftModem.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

#define TAVEL_GENERATED_HEADER "SoftwareModem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The constructor fills these three with objects of the test announcement class, so that
// announcing one of them only leaves an entry for WasAnnounced to find.
extern RAMReference iDestinationNotResponding;
extern RAMReference iNoPhoneLine;
extern RAMReference iLineBusy;

namespace softmodem_world {

using serial_world::detail::Getter;
using serial_world::detail::Natives;
using serial_world::detail::Setter;
using serial_world::detail::Sorted;

inline constexpr ClassNumber kTestPowerClass{2224};
inline constexpr ClassNumber kTestStreamClass{2223};
inline constexpr ClassNumber kTestAnnouncementClass{2259};
inline constexpr CodeWord kTestFirst = SystemCode(32460);      // to 32469
inline constexpr CodeWord kTestModemFirst = SystemCode(35400);  // to 35419

// One engine command as the recorder saw it. The code is kept apart, so words[0] is the second
// word of the record.
struct Command {
  uint32_t code;
  std::vector<uint32_t> words;  // after the code
  uint32_t at = 0;              // when it went out
};
struct Announced {
  RAMReference what;
  uint32_t at;
};
// A status the engine reports `delay` ms after it was given the command
// `after` (the first such command once the status is scripted).
struct ScriptedStatus {
  uint32_t after;
  uint32_t delay;
  uint32_t code;
  uint32_t value;
  // Set by the first matching command. Until then `due` has no meaning, and the line handler
  // passes the entry by.
  bool armed = false;
  uint32_t due = 0;
};

// The test's view of the modem base and the engine.
struct ModemWorldState {
  std::vector<Command> commands;
  std::vector<Announced> announced;
  std::vector<ScriptedStatus> statuses;
  bool lowPower = false;
  bool swallowDial = false;
  uint32_t dialingMethod = 1;
  uint32_t dialingSpeed = 0;
  bool blindDial = false;
  bool listenToConnect = false;
  uint32_t state = 0;
  uint32_t disconnects = 0;
  std::vector<uint32_t> carrierChanges;
  std::vector<uint32_t> enabled;  // the modems enabled
  bool hasHardware = false;
  uint32_t hookswitchSets = 0;
  // The word the modem last gave with kSetStatusHandler. Scripted statuses go through it, so they
  // reach the handler the modem itself chose.
  uint32_t statusHandlerWord = 0;
};
// Being inline, it is one object for all the sources that include this header. The fixture's
// constructor puts it back to the defaults, so what a test sets must be set after the fixture
// exists.
inline ModemWorldState gModemWorld;

// The index counts words, not bytes, and the caller must know the record is long enough. The bytes
// 00 00 01 2C read as 300. Each high byte is widened to 32 unsigned bits before its shift, because
// a byte of 80 or more shifted by 24 in a signed int would run into the sign.
inline uint32_t WordAt(const uint8_t* record, uint32_t index) {
  const uint8_t* p = record + 4 * index;
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The real engine behind a wrapper that may swallow the dial and reports
// the scripted statuses.
inline uint8_t WrappedCommand(const uint8_t* record) {
  const uint32_t code = WordAt(record, 0);
  // The word is only noted here. The command still goes on to the real engine below, which
  // installs the handler for its own statuses.
  if (code == softmodem_command::kSetStatusHandler) gModemWorld.statusHandlerWord = WordAt(record, 1);
  // One command may arm several statuses. An armed one is skipped, so a repeat of the same command
  // does not push its time back. With a delay of 300, a command given at 50100 makes the status
  // due at 50400.
  for (ScriptedStatus& status : gModemWorld.statuses)
    if (!status.armed && status.after == code) {
      status.armed = true;
      status.due = Now() + status.delay;
    }
  // This comes after the arming, so a status scripted to follow the dial is still reported
  // although the engine never hears of the dial. The answer 1 stands in for the engine's own.
  if (code == softmodem_command::kDial && gModemWorld.swallowDial) return 1;
  return SoftModemCommandHandler(record);
}
inline void WrappedLineHandler(uint32_t count, int16_t* received, int16_t* transmitted) {
  // The engine handles the samples first, so its own statuses for this block come before the
  // scripted ones.
  SoftModemLineHandler(count, received, transmitted);
  auto& statuses = gModemWorld.statuses;
  // The index moves on only past entries that stay. After an erase the next entry has slid into
  // the same place.
  for (size_t i = 0; i < statuses.size();) {
    // A copy, because the entry is erased before its code and value are used.
    const ScriptedStatus status = statuses[i];
    // The signed difference keeps the comparison right when the clock wraps, as long as the two
    // times are less than half the range apart. With Now() at FFFFFFF0 and due at 5 it gives -21,
    // so the status is not yet due.
    if (!status.armed || int32_t(Now() - status.due) < 0) {
      ++i;
      continue;
    }
    // Erased before the handler is called, so a status is reported once at most, even if the
    // handler gives further commands or brings the line handler round again.
    statuses.erase(statuses.begin() + long(i));
    // The record is laid out as the handler reads it, with the code in bytes 0 to 3 and the value
    // in bytes 4 to 7, high byte first. The other twelve bytes stay zero.
    uint8_t record[20] = {};
    for (uint32_t b = 0; b < 4; ++b) {
      record[b] = uint8_t(status.code >> (24 - 8 * b));
      record[4 + b] = uint8_t(status.value >> (24 - 8 * b));
    }
    // Looked up anew for each status, so a handler replaced in between gets the later ones. With
    // no handler, or the idle one, the status is dropped, since it has already left the list.
    const SoftModemRoutine routine = ResolveSoftModemRoutine(gModemWorld.statusHandlerWord);
    if (routine != nullptr && !IsIdleRoutine(routine)) reinterpret_cast<void (*)(const uint8_t*)>(routine)(record);
  }
}

// Memory size, memory pointer and initialization are the engine's own. Only commands and line
// samples take the way through the wrappers.
inline const telephony::SoftModemEngine kWrappedEngine = {&SoftModemGetMemorySize, &SoftModemSetMemoryPtr,
                                                          &SoftModemInit, &WrappedCommand, &WrappedLineHandler};
// The data queues go straight to the real engine. The last two entries turn a host function into a
// word, the form in which a handler can travel inside a command record.
inline const SoftModemEngineQueues kEngineQueues = {
    &SoftModemWrite,
    &SoftModemRead,
    &SoftModemWriteFrame,
    &SoftModemReadFrame,
    &SoftModemCountWritePending,
    &SoftModemCountReadPending,
    &SoftModemReadFlush,
    [](void (*handler)(const uint8_t*)) -> uint32_t { return ClientRoutineWord(handler); },
    [](void (*handler)(uint32_t)) -> uint32_t { return ClientRoutineWord(handler); },
};

// A test sets gModemWorld, then calls the modem from inside OnCallActors. The modem's commands
// pass WrappedCommand into the engine, the line actor drives the stream through
// WrappedLineHandler, and statuses come back to the modem's handler. Work that waits on a
// semaphore or a timer belongs in an actor, since the clock and the stream move on while the
// bodies are blocked.
class SoftwareModemWorld : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  SoftwareModemWorld() {
    InstallModemRoutines();
    InstallSoftwareModemRoutines();
    gModemWorld = ModemWorldState{};
    const auto Op = [](auto operation) { return OperationNumber(operation); };
    // Registers a routine under the next test code and hands that code back, so it can be put
    // straight into a method entry.
    const auto Test = [](uint32_t i, NativeRoutine routine) {
      NativeCodeTable::RegisterSystemRoutine(kTestModemFirst + i, routine);
      return kTestModemFirst + i;
    };
    NativeCodeTable::RegisterSystemRoutine(kTestFirst, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gModemWorld.lowPower ? 1 : 0;
    });
    world.classes.DefineClass(kTestPowerClass, {.precedence = {1}, .operations = {NativeEntry(Op(operation_LowPowerMode).Value(), kTestFirst)}});
    world.SetFixedWords(kTestPowerClass, 0);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    world.classes.DefineClass(
        kTestAnnouncementClass,
        {.precedence = {1},
         .operations = {NativeEntry(kAnnounceOperation.Value(),
                                    Test(0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                      gModemWorld.announced.push_back({RAMReference(uint32_t(s)), Now()});
                                      return 0;
                                    }))}});
    world.SetFixedWords(kTestAnnouncementClass, 0);
    // The stream keeps State in a plain field at offset 4. Both modem classes list this class in
    // their precedence and so inherit the getter and the setter.
    world.classes.DefineClass(kTestStreamClass, {.precedence = {1},
                                                 .operations = Sorted({Getter(Op(operation_State), 4),
                                                                       Setter(Op(operation_SetState), 4)})});
    using R = ArgumentWord;
    using A = const ArgumentWords&;
    // InUse and FaxMode run the real modem routines. What the base would otherwise do is answered
    // by the table that follows.
    std::vector<MethodEntry> base = Natives({{Op(operation_InUse), "Modem_InUse"},
                                             {Op(operation_SetInUse), "Modem_SetInUse"},
                                             {Op(operation_FaxMode), "Modem_FaxMode"},
                                             {Op(operation_SetFaxMode), "Modem_SetFaxMode"}});
    const std::pair<OperationNumber, NativeRoutine> stands[] = {
        {Op(operation_DialingMethod), [](R, A, uint32_t) -> R { return gModemWorld.dialingMethod; }},
        {Op(operation_DialingSpeed), [](R, A, uint32_t) -> R { return gModemWorld.dialingSpeed; }},
        {Op(operation_BlindDial), [](R, A, uint32_t) -> R { return gModemWorld.blindDial ? 1 : 0; }},
        {Op(operation_ListenToConnect), [](R, A, uint32_t) -> R { return gModemWorld.listenToConnect ? 1 : 0; }},
        {Op(operation_Disconnect),
         [](R s, A, uint32_t) -> R {
           // The close is dispatched on the object itself, so the software modem's own
           // CloseModemPort runs, and a test can tell a Disconnect from a plain close by the
           // count.
           ++gModemWorld.disconnects;
           ObjectMethod(s, operation_CloseModemPort);
           return 0;
         }},
        {Op(operation_SetHasModemHardware),
         [](R, A a, uint32_t) -> R {
           gModemWorld.hasHardware = (a.words[0] & 0xFF) != 0;
           return 0;
         }},
        {Op(operation_SetEnabled),
         [](R s, A a, uint32_t) -> R {
           // Each enabling adds an entry, repeats included, so a test can count them. Turning a
           // modem off leaves the list as it is.
           if ((a.words[0] & 0xFF) != 0) gModemWorld.enabled.push_back(uint32_t(s));
           return 0;
         }},
        {Op(operation_Enabled),
         [](R s, A, uint32_t) -> R {
           const auto& e = gModemWorld.enabled;
           return std::find(e.begin(), e.end(), uint32_t(s)) != e.end() ? 1 : 0;
         }},
        {Op(operation_SetHookswitch),
         [](R, A, uint32_t) -> R {
           ++gModemWorld.hookswitchSets;
           return 0;
         }},
        {Op(operation_CarrierChanged),
         [](R, A a, uint32_t) -> R {
           gModemWorld.carrierChanges.push_back(uint32_t(a.words[0]) & 0xFF);
           return 0;
         }},
    };
    // Starts at 1 because the announcement routine already holds code 0.
    uint32_t next = 1;
    for (const auto& [operation, routine] : stands) base.push_back(NativeEntry(operation.Value(), Test(next++, routine)));
    world.classes.DefineClass(kModemClass, {.precedence = {kTestStreamClass.Value(), 1}, .operations = Sorted(base)});
    // This list and `numbers` are matched by position: the name at an index is the routine for the
    // operation at the same index. Each name gets the prefix SoftwareModem_ before it is looked
    // up, so "Read" becomes SoftwareModem_Read.
    const char* const own[] = {"OpenModemPort", "CloseModemPort", "HookControl", "SetSerialDataFormat",
                               "SetXmtLevelAdjustment", "InstallSoftModemPatches", "HayesResult",
                               "SetPhoneLineMonitor", "DialNumberWithResultCode", "ConnectToNumber",
                               "CheckDialTone", "Read", "Write", "ReadFrame", "WriteFrame", "CountReadPending",
                               "CountWritePending", "MonitorDCD", "InitFax", "SendFaxImageData",
                               "StartFaxReceiveImage", "ReceiveFaxImageData", "SendFaxHDLCFrame",
                               "ReceiveFaxHDLCFrame", "WaitForSilence", "AnswerModem"};
    const OperationNumber numbers[] = {Op(operation_OpenModemPort), Op(operation_CloseModemPort),
                                       Op(operation_HookControl), Op(operation_SetSerialDataFormat),
                                       Op(operation_SetXmtLevelAdjustment), Op(operation_InstallSoftModemPatches),
                                       Op(operation_HayesResult), Op(operation_SetPhoneLineMonitor),
                                       Op(operation_DialNumberWithResultCode), Op(operation_ConnectToNumber),
                                       Op(operation_CheckDialTone), Op(operation_Read), Op(operation_Write),
                                       Op(operation_ReadFrame), Op(operation_WriteFrame),
                                       Op(operation_CountReadPending), Op(operation_CountWritePending),
                                       Op(operation_MonitorDCD), Op(operation_InitFax),
                                       Op(operation_SendFaxImageData), Op(operation_StartFaxReceiveImage),
                                       Op(operation_ReceiveFaxImageData), Op(operation_SendFaxHDLCFrame),
                                       Op(operation_ReceiveFaxHDLCFrame), Op(operation_WaitForSilence),
                                       Op(operation_AnswerModem)};
    // Catches an entry added to one list alone. It cannot see two entries out of order, which
    // would bind an operation to the wrong routine.
    static_assert(std::size(own) == std::size(numbers));
    serial_world::detail::Row row;
    // `row` keeps bare pointers into these strings. Without the reserve, a growing vector would
    // move them, and a short string that holds its characters inside itself would leave its
    // pointer dangling.
    names_.reserve(std::size(own));
    for (size_t i = 0; i < std::size(own); ++i) {
      names_.push_back(std::string("SoftwareModem_") + own[i]);
      row.emplace_back(numbers[i], names_.back().c_str());
    }
    world.classes.DefineClass(kSoftwareModemClass, {.precedence = {kModemClass.Value(), kTestStreamClass.Value(), 1},
                                                    .operations = Sorted(Natives(row))});
    // Offset and leaf size are in bytes and the class wants words, hence the division by 4. This
    // has to come before the modem is created below.
    world.SetFixedWords(kSoftwareModemClass, (_SoftwareModem_fixedOffset_ + _SoftwareModem_leafSize_) / 4);
    // Each failure is an object of its own, so comparing references tells one failure from
    // another.
    for (RAMReference* failure : {&iServerAborted, &iCannotOpenPort, &iPortIsInUse, &iNotEnoughPowerForComms,
                                  &iCommHardwareError, &iCommDestinationBusy, &iCommNoPhoneLine, &iSemaphoreTimeout})
      *failure = Object_NewTransient(ClassNumber(1), 0);
    for (RAMReference* announcement :
         {&iDestinationNotResponding, &iNoPhoneLine, &iLineBusy, &iNoAnswerAnnounce, &iAccidental911Warning,
          &iTelephoneLineInUse})
      *announcement = Object_NewTransient(kTestAnnouncementClass, 0);
    iPower = Object_NewTransient(kTestPowerClass, 0);
    // The first word becomes the code and the rest the words, so a record of 12 bytes gives one
    // code and two words. Bytes beyond the last full word are left out.
    SetSoftModemCommandRecorder([](const uint8_t* record, uint32_t bytes) {
      Command command{WordAt(record, 0), {}, Now()};
      for (uint32_t i = 1; i < bytes / 4; ++i) command.words.push_back(WordAt(record, i));
      gModemWorld.commands.push_back(std::move(command));
    });
    SetSoftwareModemCountryCode("+1");
    telephony::InstallSoftModemEngine(&kWrappedEngine);
    InstallSoftModemEngineQueues(&kEngineQueues);
    modem = Object_NewTransient(kSoftwareModemClass, 0);
    iSoftwareModem = modem;
    WriteWordField(modem, _SoftwareModem_xmtLevelAdjustment_fixedOffset_, 4096);
    WriteWordField(modem, _SoftwareModem_hybridDelay_fixedOffset_, 12);
    // The clock starts at 50000 ms, so recorded times are best compared by their differences, not
    // counted from zero.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(50000));
  }
  // The soft modem is stopped first, while its engine, memory and line are still in place, and
  // only then are these taken away. The globals outlive the fixture but the objects in them belong
  // to this world, so they are set to nil for the next test.
  ~SoftwareModemWorld() override {
    SoftModemKill();
    telephony::SetTelephoneLine(nullptr);
    SetSoftModemCommandRecorder(nullptr);
    SoftModemSetMemoryPtr(nullptr);
    telephony::InstallSoftModemEngine(nullptr);
    InstallSoftModemEngineQueues(nullptr);
    gSoftModemBufferPtr = kNilAddress;
    for (RAMReference* global : {&gConnectSemaphore, &gReadSemaphore, &gWriteSemaphore, &gWriteDoneSemaphore, &iPower,
                                 &iSoftwareModem, &iModem})
      *global = nilObject;
  }
  // Gives back the failure that opening raised, for a test to compare with iPortIsInUse and the
  // like. Close has no such guard and lets a failure pass to its caller.
  RAMReference Open() { return Try([&] { ObjectMethod(modem.Value(), operation_OpenModemPort); }); }
  void Close() { ObjectMethod(modem.Value(), operation_CloseModemPort); }
  bool InUse() { return (ObjectMethod(modem.Value(), operation_InUse) & 0xFF) != 0; }
  // The codes of the commands recorded.
  static std::vector<uint32_t> Codes() {
    std::vector<uint32_t> codes;
    for (const Command& c : gModemWorld.commands) codes.push_back(c.code);
    return codes;
  }
  // Finds the first command with this code, or null. The pointer leads into the recorded list, so
  // it is good only until another command is recorded.
  static const Command* Find(uint32_t code) {
    for (const Command& c : gModemWorld.commands)
      if (c.code == code) return &c;
    return nullptr;
  }
  // Compares references, so it asks for that very announcement object.
  static bool WasAnnounced(RAMReference what) {
    for (const Announced& a : gModemWorld.announced)
      if (a.what == what) return true;
    return false;
  }

  // Runs the bodies, each on an actor of its own, while a line actor plays
  // the sample interrupt every tick of the virtual clock; returns once all
  // ended.
  void OnCallActors(std::vector<std::function<void()>> bodies, uint32_t tick = 5) {
    // The actors hold this count by reference. It can live on this stack because the call does not
    // return before they have ended. It falls only when a body returns normally, so a body must
    // catch the failures it expects, or the line actor would keep waiting.
    size_t running = bodies.size();
    for (std::function<void()>& body : bodies)
      NewActor([&running, body] {
        body();
        --running;
      });
    NewActor([&, tick] {
      // A timer of its own: the modem's delays keep the shared one.
      const RAMReference timer = Object_NewTransient(kTimerClass, 0);
      uint32_t base = 0;
      bool streaming = false;
      while (running != 0) {
        // The wait comes before the stream is looked at, so the clock moves on at every turn, even
        // while no stream runs.
        Timer_BlockFor(timer, tick);
        // Forgetting the stream here makes the next one count from its own start, as when a port
        // is closed and opened again.
        if (!SoftModemStreamRunning()) {
          streaming = false;
          continue;
        }
        // Set back by one tick so that the first run already covers one. With a tick of 5 and the
        // stream first seen at 50100, the base is 50095 and the stream runs to 5, then to 10.
        if (!streaming) base = Now() - tick;
        streaming = true;
        // The target is the whole time since the base, not one more tick, so a late wake-up is
        // made good in a single run.
        RunTelecomUntil(Now() - base);
      }
    });
    RunNextFromHost();
  }
  void OnCallActor(std::function<void()> body, uint32_t tick = 5) { OnCallActors({std::move(body)}, tick); }

  RAMReference modem;

 private:
  // Holds the routine names for as long as the fixture lives, since the method rows were built
  // from pointers into them.
  std::vector<std::string> names_;
};

}  // namespace softmodem_world
