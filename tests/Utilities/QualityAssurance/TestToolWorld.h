// A scheduler world for the test automation: texts, a formatter of the US
// conventions ("1,234.5"), the input classes with a real input queue, and
// views, scenes, windows and cards as stand-ins of the system's class
// numbers whose operations answer from a table the test fills (View
// below): subviews in order, a name, a title height, a stack's count, a
// card number, a place name, whether on screen, hiding and a contact.
#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/SortedInputList.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Timer.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Utilities/QualityAssurance/Monkey.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "Input/InputRoutines.h"
#include "Input/RecordedInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "ClassWorldFixture/USNumberFormatter.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "Utilities/QualityAssurance/TestTools.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace test_tool_world {

using namespace quality_services;
using native_routine_table::A;

inline constexpr ClassNumber kPlainViewClass{1398};
inline constexpr ClassNumber kAddressInfoClass{1399};
// Operation i of kOperations is registered under the code 5355 + i, and the hit test under 5355 +
// 30. The table may therefore grow to 30 entries; a 31st would land on the hit test's code.
inline constexpr uint32_t kFirstStandInCode = 5355;

// What a stand-in answers.
struct View {
  // The order here is the order in which operations 0x8 and 0x1f7 visit, and the front one is what
  // 0x39 answers.
  std::vector<RAMReference> subviews;
  // NewWithSubviews fills this for every subview but the last of its list, which it leaves as it
  // was.
  RAMReference next;
  std::u16string name;
  int32_t titleHeight = 0;
  uint32_t count = 0;  // a stack's
  uint32_t cardNumber = 0;
  std::u16string placeName;
  bool onScreen = false;
  // Counts the calls of operation 0x103c. Hiding does not touch onScreen, so a test that needs
  // both has to set onScreen itself.
  uint32_t hidden = 0;
  RAMReference stack, contact, textView, serviceChoice;
  std::u16string phoneNumber;  // the contact's; empty: none
};
inline std::map<uint32_t, View> views;
inline std::vector<uint32_t> addressInfosMade;
inline std::vector<uint32_t> sleepRequests;                       // TryToSleep's power-off
inline std::vector<std::pair<uint32_t, uint32_t>> wakeUpTimes;  // SetWakeUpTime's two words
// Counts operation 0x159, which also makes its receiver the current scene.
inline uint32_t goTos = 0;
inline std::vector<uint32_t> collectIntervals;
struct Recording {
  RAMReference sound;
  uint32_t length;
  RAMReference compression;
};
inline std::vector<Recording> recordings;  // StartRecording's
inline std::vector<uint32_t> soundsPlayed;
// Written by each hit test and not reset by the constructor, so it means something only after a
// hit test in the same test.
inline Dot lastHitDot;
// What the hit test answers wherever the dot is. A test sets it beforehand; the constructor puts
// it back to nil.
inline RAMReference hitView;

// The reference stays valid while other entries are added, because a std::map does not move its
// nodes. Clearing the map ends it.
inline View& Of(ArgumentWord self) { return views[uint32_t(self)]; }
inline ArgumentWord Word(RAMReference r) { return r.Value(); }
inline ArgumentWord NewText(const std::u16string& s) { return s.empty() ? 0 : NewTextOfCharacters(s).Value(); }
// The function comes in as a host pointer inside an argument word. The first nonzero answer ends
// the walk and is passed on: if the second of three views answers 7, the third is not called and
// the result is 7. An empty list answers 0. The function must not change the list it is being
// called for.
inline uint32_t EachOf(const std::vector<RAMReference>& list, ArgumentWord function, ArgumentWord parameter) {
  auto call = reinterpret_cast<system_services::SubviewFunction>(function);
  for (RAMReference view : list)
    if (uint32_t stop = call(view, reinterpret_cast<void*>(parameter)); stop != 0) return stop;
  return 0;
}
// Goes depth first, each view before its own subviews, and leaves out the starting view. With A
// holding B and C, and B holding D, the order is B, D, C. The tree must have no cycle, since
// nothing here would stop the recursion.
inline void AllSubviews(RAMReference view, std::vector<RAMReference>& out) {
  for (RAMReference sub : views[view.Value()].subviews) {
    out.push_back(sub);
    AllSubviews(sub, out);
  }
}

struct Operation {
  uint32_t number;
  NativeRoutine routine;
};
// An entry's position decides its code word, so the rows need no order by number; the constructor
// sorts the method entries it builds from them. An operation that only records answers 0 through a
// comma expression.
inline const Operation kOperations[] = {
    {0x1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(Of(s).next); }},
    {0x39, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Of(s).subviews.empty() ? 0 : Word(Of(s).subviews.front());
     }},
    {0x8, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EachOf(Of(s).subviews, a.words[0], a.words[1]); }},
    {0x1f7, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The whole tree is gathered before the first call, so a function that changes subviews
       // does not disturb the walk.
       std::vector<RAMReference> all;
       AllSubviews(RAMReference(uint32_t(s)), all);
       return EachOf(all, a.words[0], a.words[1]);
     }},
    {0xa41, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(Of(s).textView); }},
    {0x105b, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NewText(Of(s).name); }},
    {0x105e, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Of(s).titleHeight); }},
    {0x103c, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ++Of(s).hidden, 0; }},
    {0x27, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(Of(s).stack); }},
    {0xb, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Of(s).count; }},
    {0x4df, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Of(s).cardNumber; }},
    {0x8a9, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Of(s).count; }},  // TotalSleepCount
    {0x8fc, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {  // SetGarbageCollectInterval
       return collectIntervals.push_back(uint32_t(a.words[0])), 0;
     }},
    {0x32f, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NewText(Of(s).placeName); }},
    {0x56, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Of(s).onScreen; }},
    {0x203, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Word(Of(s).contact); }},
    {0x639, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return a.words[0] == 0 ? Word(Of(s).serviceChoice) : 0; }},
    {0xac2, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (a.words[1] != 1 || a.words[2] != 1) return 0;  // type 1, and a new one
       RAMReference info = Object_NewNear(kAddressInfoClass, RAMReference(uint32_t(a.words[0])), 0);
       // The number is copied to the info's own entry, so that operation 0x625 gives the same
       // answer for the info as for the contact it came from.
       views[info.Value()].phoneNumber = Of(s).phoneNumber;
       addressInfosMade.push_back(info.Value());
       return Word(info);
     }},
    {0x625, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NewText(Of(s).phoneNumber); }},
    {0x159, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ++goTos;
       SetCurrentScene(RAMReference(uint32_t(s)));
       return 0;
     }},
    {0x7a5, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},  // never still recording
    {0x168, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       recordings.push_back({RAMReference(uint32_t(a.words[0])), uint32_t(a.words[1]), RAMReference(uint32_t(a.words[2]))});
       return 0;
     }},
    {0x92, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return soundsPlayed.push_back(uint32_t(s)), 0; }},
    {0x16d, [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return sleepRequests.push_back(uint32_t(a.words[0])), 0; }},
    {0x595, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return wakeUpTimes.emplace_back(uint32_t(a.words[0]), uint32_t(a.words[1])), 0;
     }},
};

// The code word of the stand-ins' routine for the operation.
inline CodeWord StandInCode(uint32_t number) {
  // Operation 0x39 is the second row, so it answers SystemCode(5356). A number that is not in the
  // table answers 0.
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    if (kOperations[i].number == number) return SystemCode(kFirstStandInCode + i);
  return 0;
}

class TestToolWorld : public semaphore_world::SemaphoreWorld {
 public:
  TestToolWorld() {
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kHasTextClass, {.precedence = {1}});
    world.classes.DefineClass(kTextClass, {.precedence = {249, 1}, .operations = textOperations});
    world.SetFixedWords(kTextClass, 0);

    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < std::size(kOperations); ++i) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstStandInCode + i), kOperations[i].routine);
      operations.push_back(NativeEntry(kOperations[i].number, SystemCode(kFirstStandInCode + i)));
    }
    // The table begins 0x1, 0x39, 0x8, so the entries are put in ascending order before the
    // classes take them.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    // All eight classes get the whole table. What differs between two objects is their class
    // number and their entry in views, not the operations they understand.
    for (ClassNumber k : {kPlainViewClass, kAddressInfoClass, kStackSceneClass, kInfoWindowClass, kScrollArrowClass,
                          kPublicAddressClass, kTitledWindowClass, kNameCardClass}) {
      world.classes.DefineClass(k, {.precedence = {1}, .operations = operations});
      world.SetFixedWords(k, 0);
    }
    // The routine takes the dot as a host pointer in its first word. The found view is both the
    // answer and, when the second parameter is not 0, stored through that pointer.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(kFirstStandInCode + 30), [](ArgumentWord dot, A a, uint32_t) -> ArgumentWord {
      lastHitDot = *reinterpret_cast<const Dot*>(dot);
      if (a.words[1] != 0) *reinterpret_cast<RAMReference*>(a.words[1]) = hitView;
      return Word(hitView);
    });
    IntrinsicList().SetEntry(kHitTestIntrinsic.Value(), TransitionVector{SystemCode(kFirstStandInCode + 30), 0});

    world.SetFixedWords(kQualityClass, kQualityFixedWords);
    InstallTestToolRoutines();
    iDefaultNumberFormatter = NewUSFormatter(world);
    views.clear();
    addressInfosMade.clear();
    sleepRequests.clear();
    wakeUpTimes.clear();
    goTos = 0;
    collectIntervals.clear();
    recordings.clear();
    soundsPlayed.clear();
    hitView = nilObject;
  }
  ~TestToolWorld() { views.clear(); }

  // The input classes, the timers and a real input queue.
  void UseInputQueue() {
    // Every class is given its size before the timers are reset and the queue is made. A test that
    // derives from this world calls this itself if it needs input, as WatcherWorld does.
    world.SetFixedWords(kTimerClass, kSemaphoreFixedWords);
    world.SetFixedWords(kSortedInputListClass, 0);
    world.SetFixedWords(kInputClass, kInputFixedWords);
    world.SetFixedWords(kTouchInputClass, 7);
    world.SetFixedWords(kRecordedInputClass, kRecordedInputFixedWords);
    world.SetFixedWords(kInputQueueClass, kInputQueueFixedWords);
    Timer_ReinitializeClass();
    Timer_ResetClass();
    PowerStandIn::Reset();
    iInputQueue = NewInputQueue();
  }
  // Sets the clock to this many milliseconds outright; it does not advance it from where it was.
  static void At(uint32_t ms) { Board::SetClockTicks(Board::ClockTicksForMilliseconds(ms)); }

  RAMReference New(ClassNumber k) { return world.AddObject(gCurrentCluster, 4, k); }
  // A view of the class whose subviews are these, linked through Next.
  RAMReference NewWithSubviews(ClassNumber k, std::vector<RAMReference> subviews) {
    RAMReference view = New(k);
    // Written as i + 1 < size so that an empty list does not wrap around below zero. For a, b, c
    // it links a to b and b to c. The links are made before the move, which leaves the parameter
    // without its elements.
    for (size_t i = 0; i + 1 < subviews.size(); ++i) views[subviews[i].Value()].next = subviews[i + 1];
    views[view.Value()].subviews = std::move(subviews);
    return view;
  }
  static std::string S(RAMReference text) {
    std::string out;
    // Each character is cut to one byte, so the result is faithful for ASCII texts only.
    for (char16_t c : TextCharacters(text)) out.push_back(char(c));
    return out;
  }
};

// The world of a serial watcher: the input queue, the clock's intrinsics,
// the exceptions of its port, iQuality, and the flags cleared.
class WatcherWorld : public TestToolWorld {
 public:
  static constexpr ClassNumber kTestExceptionClass{1401};

  WatcherWorld() {
    UseInputQueue();
    // The size is in bytes and the fixed words count four bytes each.
    world.SetFixedWords(kSerialWatcherClass, SerialWatcherFields::size / 4);
    world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
    world.SetFixedWords(kTestExceptionClass, 0);
    InstallDateTimeRoutines();
    EnterDateTimeIntrinsics(IntrinsicList());
    // Three separate objects of one class, so a test can tell by identity which exception ended
    // something.
    iServerAborted = New(kTestExceptionClass);
    iPortIsInUse = New(kTestExceptionClass);
    iCannotOpenPort = New(kTestExceptionClass);
    iQuality = world.AddObject(gCurrentCluster, 4, kQualityClass);
    // The flags are kept in two places, the running system and the vault. Both are cleared here
    // and again in the destructor, so that flags a test sets do not reach the next one.
    SetDebuggingFlags(0);
    TheVault().SetDebuggingFlags(0);
  }
  ~WatcherWorld() {
    SetDebuggingFlags(0);
    TheVault().SetDebuggingFlags(0);
  }

  // Runs the watcher with the host's part, from an actor that also serves
  // as the user actor, then ends the watcher as its break handler would.
  void Converse(std::function<void()> host) {
    CreateSerialWatcher();
    // Taken into a local and captured by value, so the actor below still names this watcher
    // whatever the global holds by then.
    const RAMReference watcher = serialWatcherActor;
    NewActor([&, watcher] {
      Actor(currentActor).SetForUser(true);
      DelayMilliseconds(300);  // the watcher is at its first round
      host();
      // The host's part may already have brought the watcher to its end, so the failure is sent
      // only to an actor that still exists.
      if (ActorExists(watcher)) Actor_FailSoon(watcher, iServerAborted);
    });
    RunNextFromHost();
    // An actor still waiting here would mean that the watcher or the host's part never finished.
    EXPECT_TRUE(AllEnded());
  }
};

}  // namespace test_tool_world
