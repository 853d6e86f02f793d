// A semaphore world (real scheduler, actors, run-soon work) with the system
// object and recording stand-ins for what the system object asks of the
// subsystems above the core: the views (RedrawNow, closing windows), the
// announcements, the card slots, the busy cursor, the power manager's
// shutdown reason, the memory devices and the internal memory's figures.
// Each stand-in enters its call in one log, in order.
#pragma once

#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"

namespace system_world {

using namespace semaphore_world;

// Test classes standing in for objects of the subsystems above the core.
inline constexpr ClassNumber kFakeMemoryClass{1384};     // a MemoryDevice with figures
inline constexpr ClassNumber kFakeViewableClass{1385};   // a screen, a button, an announcement
inline constexpr CodeWord kFakeFirst = SystemCode(4600);

// Values the fake memory device reports. A test sets them through MemoryFigures() before running
// the code that asks for them.
struct Figures {
  uint32_t totalFree = 0, displayedFree = 0, totalSize = 0, bytesNeeded = 0;
};

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
inline Figures& MemoryFigures() {
  static Figures figures;
  return figures;
}

class SystemWorld : public SemaphoreWorld {
 public:
  SystemWorld() {
    // Both statics outlive a fixture, so without this reset a test would start with the entries
    // and figures left by the previous one.
    Calls().clear();
    MemoryFigures() = {};
    world.SetFixedWords(kSystemClass, SystemFields::fieldWords);
    world.SetFixedWords(kFakeMemoryClass, 1);
    world.SetFixedWords(kFakeViewableClass, 0);
    InstallFakes();
    // AddObject is given a size in bytes here, hence four times the field word count.
    system = world.AddObject(gCurrentCluster, SystemFields::fieldWords * 4, kSystemClass);
    // The indexical and the member hold the same reference, so code that goes through iSystem acts
    // on the object the test inspects.
    iSystem = system;
    iInternalMemory = world.AddObject(gCurrentCluster, 4, kFakeMemoryClass);
    iScreen = NewViewable();
    iCleanUpButton = NewViewable();
    iStartingToCleanUpMemory = NewViewable();
  }

  RAMReference NewViewable() { return world.AddObject(gCurrentCluster, 4, kFakeViewableClass); }
  // Reads the heap's shutdown word directly from simulated memory, without going through the
  // system object.
  uint32_t ShutdownState() const { return Board::Load32(world.heap.ShutdownStateAddress()); }
  // Counts the log entries equal to the string written by slot 1, so the two literals must stay
  // identical. A log of "redraw", "commit card flags", "commit card flags" gives 2.
  uint32_t Commits() const {
    uint32_t n = 0;
    for (const std::string& call : Calls()) n += call == "commit card flags";
    return n;
  }

  RAMReference system;

 private:
  static ArgumentWord Log(const char* what) {
    Calls().push_back(what);
    return 0;
  }
  static void Enter(uint32_t slot, NativeRoutine routine) {
    NativeCodeTable::RegisterSystemRoutine(kFakeFirst + slot, routine);
  }
  void EnterIntrinsic(IntrinsicNumber number, uint32_t slot, NativeRoutine routine) {
    Enter(slot, routine);
    IntrinsicList().SetEntry(number.Value(), TransitionVector{kFakeFirst + slot, 0});
  }
  void InstallFakes() {
    using namespace system_services;
    EnterIntrinsic(kRedrawNowIntrinsic, 0, [](ArgumentWord, const ArgumentWords&, uint32_t) { return Log("redraw"); });
    EnterIntrinsic(kCommitCardReintegrationFlagsIntrinsic, 1,
              [](ArgumentWord, const ArgumentWords&, uint32_t) { return Log("commit card flags"); });
    EnterIntrinsic(kShowCenteredBusyCursorIntrinsic, 2,
              [](ArgumentWord, const ArgumentWords&, uint32_t) { return Log("busy cursor"); });
    // The first argument arrives on its own and the following ones in a.words, so the reason is
    // words[0]. The silent exception with reason 2 logs "shutdown reason silent 2".
    EnterIntrinsic(kSetShutdownExceptionAndReasonIntrinsic, 3, [](ArgumentWord e, const ArgumentWords& a, uint32_t) {
      Calls().push_back(std::string("shutdown reason ") + (Ref(e) == iSilentException ? "silent" : "other") + " " +
                        std::to_string(uint32_t(a.words[0])));
      return ArgumentWord(0);
    });
    EnterIntrinsic(kRetractListIntrinsic, 4, [](ArgumentWord list, const ArgumentWords&, uint32_t) {
      return Log(Ref(list) == iMemoryAnnouncements ? "retract memory announcements" : "retract other");
    });
    // The memory figures of the internal memory.
    Enter(10, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return MemoryFigures().totalFree; });
    // The figure routines return their value without logging, so a test's expected call sequence
    // does not depend on how often the figures are read.
    Enter(11, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return MemoryFigures().displayedFree; });
    Enter(12, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return MemoryFigures().totalSize; });
    Enter(13, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return MemoryFigures().bytesNeeded; });
    Enter(14, [](ArgumentWord, const ArgumentWords&, uint32_t) { return Log("compact all"); });
    // CompactAll is sent to class MemoryDevice itself.
    world.classes.DefineClass(kMemoryDeviceClass, {.precedence = {1},
                                                   .classOperations = {NativeEntry(kCompactAllClassOperation.Value(),
                                                                                   kFakeFirst + 14)}});
    // Operation numbers and slots do not run in the same order here: 0xeaa goes to slot 13, the
    // bytes needed, while 0x1088 and 0x108a go to slots 11 and 12. The class operation is entered
    // again with the same routine, so a send to either class leaves the same "compact all" entry.
    world.classes.DefineClass(kFakeMemoryClass, {.precedence = {kMemoryDeviceClass.Value(), 1},
                                                 .operations = {NativeEntry(0x331, kFakeFirst + 10),
                                                                NativeEntry(0xeaa, kFakeFirst + 13),
                                                                NativeEntry(0x1088, kFakeFirst + 11),
                                                                NativeEntry(0x108a, kFakeFirst + 12)},
                                                 .classOperations = {NativeEntry(kCompactAllClassOperation.Value(),
                                                                                 kFakeFirst + 14)}});
    // Views and announcements: each call names the receiver.
    Enter(20, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return Log(Ref(s) == iStartingToCleanUpMemory ? "announce starting" : "announce other");
    });
    Enter(21, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return Log(Ref(s) == iScreen ? "close all windows" : "close other");
    });
    // The argument is logged as a number, so highlighting the clean-up button with 1 gives
    // "clean-up button highlighted 1".
    Enter(22, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      Calls().push_back(std::string(Ref(s) == iCleanUpButton ? "clean-up button" : "other") + " highlighted " +
                        std::to_string(uint32_t(a.words[0])));
      return ArgumentWord(0);
    });
    // The list intrinsic in slot 4 also logs "retract other" for a list it does not recognise, so
    // that entry alone does not tell which of the two was called.
    Enter(23, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return Log(Ref(s) == iStartingToCleanUpMemory ? "retract starting" : "retract other");
    });
    // Logs the text's contents but not the receiver. The text is turned into a string during the
    // call, so the entry keeps what it said at that moment even if the text object changes later.
    Enter(24, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
      Calls().push_back("info " + TextToString(Ref(a.words[0])));
      return ArgumentWord(0);
    });
    world.classes.DefineClass(kFakeViewableClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kAnnounceOperation.Value(), kFakeFirst + 20),
                                              NativeEntry(kCloseAllWindowsOperation.Value(), kFakeFirst + 21),
                                              NativeEntry(kSetHighlightedOperation.Value(), kFakeFirst + 22),
                                              NativeEntry(kRetractOperation.Value(), kFakeFirst + 23),
                                              NativeEntry(kSetInfoOperation.Value(), kFakeFirst + 24)}});
  }
};

}  // namespace system_world
