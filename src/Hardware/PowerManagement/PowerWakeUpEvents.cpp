// The power manager's wake-up sources: which interrupts the shutdown arms,
// the alarm for a requested wake-up, and after the wake-up which source
// woke the device and whether it goes back to sleep at once.
#include <array>

#include "Hardware/Power/WakeMirrors.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// May be nil: Power_WakeUpEventNotify asks the button whether it is pushed only when the object
// exists.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerButton;

namespace {

namespace f = power_fields;
namespace w = wake_up_events;

// The sources by index: the status register (1 to 5) and its bit.
struct Source {
  uint8_t reg;
  uint8_t bit;
};
// The lists count from 1, so the first pair here is source 1. The order has to match the index
// constants in wake_up_events, because an index is the only link between a source, its event
// element and its class.
constexpr std::array<Source, w::kCount> kSources = {{
    {5, 30}, {5, 31}, {5, 23}, {5, 22}, {5, 27}, {5, 26}, {2, 3},
    {2, 2},  {5, 8},  {5, 1},  {5, 7},  {5, 0},  {3, 0},  {4, 0},
}};

uint32_t* const kMirrors[] = {&wakeInterrupt1mirror, &wakeInterrupt2mirror, &wakeInterrupt3mirror,
                              &wakeInterrupt4mirror, &wakeInterrupt5mirror};

// Registers 1 to 5 map to array places 0 to 4. Any other register number in an element answers
// nullptr, which callers must test before use.
uint32_t* MirrorOf(uint32_t element) {
  const uint32_t reg = w::Register(element);
  return reg >= 1 && reg <= 5 ? kMirrors[reg - 1] : nullptr;
}

// The events list and its classes, made with every source disabled the
// first time they are wanted (and again should either have gone).
RAMReference Events(RAMReference self) {
  RAMReference events = ReadReferenceField(self, f::kWakeUpEventsList);
  if (!Object_HasObject(events.Value())) {
    events = Object_NewNear(kIntegerListClass, self, 0);
    // Appending in table order gives each source its index. The low 16 bits of an element hold
    // register and bit, bits 16 to 23 whether it caused the last wake-up, and bits 24 to 31
    // whether it is enabled.
    for (const Source& s : kSources) list_calls::AddIntegerLast(events, w::Pack(false, false, s.reg, s.bit));
    WriteReferenceField(self, f::kWakeUpEventsList, events);
  }
  return events;
}
RAMReference Classes(RAMReference self) {
  RAMReference classes = ReadReferenceField(self, f::kWakeUpEventClassesList);
  if (!Object_HasObject(classes.Value())) {
    classes = Object_NewNear(kClassNumberListClass, self, 0);
    // One entry for each source, parallel to the events list; 0 means that no class is to be
    // asked.
    for (uint32_t i = 0; i < w::kCount; ++i) ObjectMethod(classes.Value(), kAddClassNumberLastOperation, Arguments(0u));
    WriteReferenceField(self, f::kWakeUpEventClassesList, classes);
  }
  return classes;
}

bool InRange(uint32_t index) { return index >= 1 && index <= w::kCount; }

// The index is not checked here. Callers either test InRange first or loop from 1 to kCount.
uint32_t ClassAt(RAMReference self, uint32_t index) {
  return uint32_t(ObjectMethod(Classes(self).Value(), kClassNumberAtOperation, Arguments(index)));
}
void SetClassAt(RAMReference self, uint32_t index, uint32_t wakeUpClass) {
  ObjectMethod(Classes(self).Value(), kReplaceClassNumberAtOperation, Arguments(index, wakeUpClass));
}

// WakeUp of the class (true: the device may go back to sleep after what it
// did); a class of 0 answers false (it keeps the device awake).
bool ClassWantsToSleepAgain(uint32_t wakeUpClass) {
  if (wakeUpClass == 0) return false;
  // Only the low byte of the answer counts as the Boolean.
  return (ClassMethod(ClassNumber(wakeUpClass), kWakeUpClassOperation) & 0xFF) != 0;
}

// The counter as the chip shows it, the low word read twice to agree.
void ReadCounter(uint32_t* high, uint32_t* low) {
  // The two words cannot be read at once. If the counter goes from 0x1FFFFFFFF to 0x200000000
  // after the first low read, the pair would be high 2 with low 0xFFFFFFFF, far ahead of the true
  // count. The second low read then gives 0, differs, and the loop tries again.
  for (;;) {
    *low = Board::ReadClockRegister(Board::kClockCounterLowRegister);
    *high = Board::ReadClockRegister(Board::kClockCounterHighRegister);
    if (Board::ReadClockRegister(Board::kClockCounterLowRegister) == *low) return;
  }
}

}  // namespace

void Power_SetWakeUpEventEnabled(RAMReference self, uint32_t index, bool enabled, uint32_t wakeUpClass) {
  if (!InRange(index)) return;
  const RAMReference events = Events(self);
  const uint32_t element = list_calls::IntegerAt(events, index);
  // The mask keeps the register, the bit and the caused mark and replaces only the top byte, so
  // enabling a source does not erase the record of the last wake-up.
  list_calls::ReplaceIntegerAt(events, index, (element & 0x00FFFFFF) | (enabled ? 1u << 24 : 0));
  // Disabling leaves the stored class in place; Power_ResetDeviceWakeUpEvents sets it back to 0.
  if (enabled) SetClassAt(self, index, wakeUpClass);
}

bool Power_WakeUpEventEnabled(RAMReference self, uint32_t index) {
  return InRange(index) && w::Enabled(list_calls::IntegerAt(Events(self), index));
}

void Power_ResetDeviceWakeUpEvents(RAMReference self) {
  const RAMReference events = Events(self);
  for (uint32_t index = 1; index <= w::kCount; ++index) {
    // Keeps register and bit and drops both the enabled and the caused byte.
    list_calls::ReplaceIntegerAt(events, index, list_calls::IntegerAt(events, index) & 0xFFFF);
    SetClassAt(self, index, 0);
  }
}

// Answers from the mark that Power_WakeUpEventNotify stored, so it describes the last wake-up
// judged and not the present state of the registers.
bool Power_LastDeviceWakeUp(RAMReference self, uint32_t index) {
  return InRange(index) && w::Caused(list_calls::IntegerAt(Events(self), index));
}

bool Power_CausedWakeUp(RAMReference, uint32_t, uint32_t element) {
  const uint32_t* mirror = MirrorOf(element);
  // The range test comes before the shift, because shifting a 32-bit value by 32 or more is
  // undefined.
  return mirror != nullptr && w::Bit(element) < 32 && (*mirror & (1u << w::Bit(element))) != 0;
}

void Power_SetDeviceWakeUp(RAMReference self) {
  // The button is enabled on each shutdown, with class 0, so a press leaves the device awake
  // without asking any class.
  Power_SetWakeUpEventEnabled(self, w::kPowerButtonPressed, true, 0);
  if (const uint32_t time = ReadWordField(self, f::kWakeUpTime); time != 0) {
    // A time already passed wakes the device at the first tick it can.
    const int32_t ahead = int32_t(time - Now());
    // The signed difference also holds when the clock wraps: a time of 5 with Now at 0xFFFFFFFB is
    // 10 ms ahead. A time of 1000 with Now at 1200 gives -200 and becomes 1 ms.
    const TickCount ticks = MillisecondsToTicks(ahead > 0 ? uint32_t(ahead) : 1);
    uint32_t high = 0, low = 0;
    ReadCounter(&high, &low);
    // The alarm is set against the counter just read, with the wait joined into 64 bits:
    // ticks.high 1 and ticks.low 2 make 0x100000002.
    const AlarmWords alarm = AlarmWordsAfter(high, low, (uint64_t(ticks.high) << 32) | ticks.low);
    Board::WriteClockRegister(Board::kClockAlarmHighRegister, alarm.alarmHigh);
    Board::WriteClockRegister(Board::kClockAlarmLowRegister, alarm.alarmLow);
    // Must come before the mirrors are filled below, or the alarm's bit would be missing from
    // them.
    Power_SetWakeUpEventEnabled(self, w::kAlarm, true, 0);
  }
  // The mirrors are rebuilt from nothing, so a source disabled since the last shutdown leaves no
  // bit behind.
  for (uint32_t* mirror : kMirrors) *mirror = 0;
  const RAMReference events = Events(self);
  for (uint32_t index = 1; index <= w::kCount; ++index) {
    const uint32_t element = list_calls::IntegerAt(events, index);
    if (uint32_t* mirror = MirrorOf(element); w::Enabled(element) && mirror != nullptr && w::Bit(element) < 32)
      *mirror |= 1u << w::Bit(element);
  }
  // Sources 3 and 4, bits 23 and 22 of register 5, are left out of the mirror even when they are
  // enabled in the list.
  wakeInterrupt5mirror &= ~((1u << 22) | (1u << 23));
  SetPowerFlag(self, power_flags::kWakeUpPending, true);
}

// Judges each prepared shutdown once: Power_SetDeviceWakeUp sets the pending flag, the first call
// here clears it, and another call answers false without touching the marks.
bool Power_WakeUpEventNotify(RAMReference self) {
  if (!PowerFlag(self, power_flags::kWakeUpPending)) return false;
  SetPowerFlag(self, power_flags::kWakeUpPending, false);
  // Sleeping again is the starting answer and a single objection overturns it. If no enabled
  // source has its bit set, the button is not pushed and debugging does not object, the device
  // goes back to sleep.
  bool sleepAgain = true;
  const RAMReference events = Events(self);
  for (uint32_t index = 1; index <= w::kCount; ++index) {
    uint32_t element = list_calls::IntegerAt(events, index);
    // A bit in the mirror alone is not enough; the source must also be enabled in the list.
    const bool caused = w::Enabled(element) && Power_CausedWakeUp(self, index, element);
    element = (element & ~0x00FF0000u) | (caused ? 1u << 16 : 0);
    // Stored for sources that did not cause it too, which wipes their old marks. The
    // Power_LastDeviceWakeUp calls after the loop depend on this.
    list_calls::ReplaceIntegerAt(events, index, element);
    // The alarm is judged below, by the class that asked for the wake-up
    // time: the source itself is enabled without a class.
    if (caused && index != w::kAlarm && !ClassWantsToSleepAgain(ClassAt(self, index))) sleepAgain = false;
  }
  if (Power_LastDeviceWakeUp(self, w::kAlarm)) {
    // Read before the wake-up time is reset with zeros, because the class is still to be asked
    // afterwards.
    const uint32_t wakeUpClass = ReadWordField(self, f::kWakeUpClass);
    Power_SetWakeUpTime(self, 0, 0);
    if (!ClassWantsToSleepAgain(wakeUpClass)) sleepAgain = false;
  }
  if (Power_LastDeviceWakeUp(self, w::kPowerButtonPressed) || Power_LastDeviceWakeUp(self, w::kPowerButtonReleased) ||
      (Object_HasObject(iPowerButton.Value()) &&
       (ObjectMethod(iPowerButton.Value(), power_class_operations::kButtonPushed) & 0xFF) != 0))
    sleepAgain = false;
  // With this debugging flag set the device stays awake whatever the classes answered, though they
  // have been called by then.
  if ((TheVault().DebuggingFlags() & 0x02) != 0) sleepAgain = false;
  // Staying awake drops the requested wake-up time. When going back to sleep, a request whose
  // alarm has not fired is kept, so the next Power_SetDeviceWakeUp can arm it again.
  if (!sleepAgain) Power_SetWakeUpTime(self, 0, 0);
  return sleepAgain;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Boolean arguments count by their low byte only: 0x100 reads as false.
bool Flag8(ArgumentWord word) { return (word & 0xFF) != 0; }

// Each row unpacks the receiver and argument words for one function above. Boolean results become
// 1 or 0, and functions without a result answer 0.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Power_SetWakeUpEventEnabled(Ref(s), uint32_t(a.words[0]), Flag8(a.words[1]), uint32_t(a.words[2]));
       return 0;
     },
     "Power_SetWakeUpEventEnabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Power_WakeUpEventEnabled(Ref(s), uint32_t(a.words[0])) ? 1 : 0;
     },
     "Power_WakeUpEventEnabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_ResetDeviceWakeUpEvents(Ref(s));
       return 0;
     },
     "Power_ResetDeviceWakeUpEvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Power_LastDeviceWakeUp(Ref(s), uint32_t(a.words[0])) ? 1 : 0;
     },
     "Power_LastDeviceWakeUp"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Power_CausedWakeUp(Ref(s), uint32_t(a.words[0]), uint32_t(a.words[1])) ? 1 : 0;
     },
     "Power_CausedWakeUp"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Power_WakeUpEventNotify(Ref(s)) ? 1 : 0; },
     "Power_WakeUpEventNotify"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_SetDeviceWakeUp(Ref(s));
       return 0;
     },
     "Power_SetDeviceWakeUp"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Power_ResetTimedGarbageCollection(Ref(s));
       return 0;
     },
     "Power_ResetTimedGarbageCollection"},
};

}  // namespace

void InstallPowerWakeUpRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, power_management_code_words::kPowerWakeUpFirst);
}
